// Fails when modules of the given source folders include each other in a circle.
//   include_circles SOURCE_DIR FOLDER...
// A module is a .h/.cpp pair, named by its path without the extension
// ("game/grid"); it points at every module that one of its files names in an
// #include "..." line. Folders are searched with their subfolders.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

std::string module_of(fs::path path)
{
    return path.replace_extension().generic_string();
}

void add_includes(const fs::path& file, const std::string& module, Graph& graph)
{
    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_search(line, match, include_line))
            graph[module].insert(module_of(match[1].str()));
    }
}

Graph read_modules(const fs::path& root, const std::vector<std::string>& folders)
{
    Graph graph;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& file = entry.path();
            if (file.extension() != ".h" && file.extension() != ".cpp")
                continue;
            const std::string module = module_of(fs::relative(file, root));
            graph[module];
            add_includes(file, module, graph);
        }
    }
    // Only edges between the modules read count; a pair's own header is no edge.
    for (auto& [module, targets] : graph) {
        for (auto it = targets.begin(); it != targets.end();)
            it = graph.count(*it) && *it != module ? std::next(it) : targets.erase(it);
    }
    return graph;
}

// Depth-first search that reports each edge back into the path it is on.
class CircleFinder {
public:
    explicit CircleFinder(const Graph& graph) : graph_(graph) {}

    int count()
    {
        for (const auto& entry : graph_) {
            if (!done_.count(entry.first))
                visit(entry.first);
        }
        return circles_;
    }

private:
    void visit(const std::string& module)
    {
        path_.push_back(module);
        for (const std::string& target : graph_.at(module)) {
            const auto on_path = std::find(path_.begin(), path_.end(), target);
            if (on_path != path_.end())
                report(on_path);
            else if (!done_.count(target))
                visit(target);
        }
        path_.pop_back();
        done_.insert(module);
    }

    void report(std::vector<std::string>::const_iterator first)
    {
        ++circles_;
        std::cerr << "include circle:";
        for (auto it = first; it != path_.end(); ++it)
            std::cerr << ' ' << *it << " ->";
        std::cerr << ' ' << *first << '\n';
    }

    const Graph& graph_;
    std::vector<std::string> path_;
    std::set<std::string> done_;
    int circles_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: include_circles SOURCE_DIR FOLDER...\n";
        return 2;
    }
    try {
        const Graph graph = read_modules(argv[1], std::vector<std::string>(argv + 2, argv + argc));
        const int circles = CircleFinder(graph).count();
        std::cout << graph.size() << " modules, " << circles << " include circles\n";
        return circles == 0 ? 0 : 1;
    } catch (const fs::filesystem_error& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
}
