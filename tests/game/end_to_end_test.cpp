// The real kelm binary, played from the outside as a player would: under a
// virtual X server (Xvfb) with keys typed by xdotool, a fresh preference
// directory, and the files it leaves behind read back afterwards.
//
// SDL's dummy video driver takes no input from outside the process, so the
// games run under Xvfb, where xdotool's key presses reach the window through
// the X server like a keyboard's. The script waits on what can be seen from
// outside (the window, the recording file the game holds open from the start
// of a game until its first life is lost, the exit) rather than on timings.
// SDL draws with its software renderer there, and the child's leak check is
// off: the X11 and D-Bus libraries SDL loads keep memory to the end, and
// leak checking of the game's own code is the unit tests' business.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/demo.h"
#include "game/demo_files.h"
#include "game/spawn.h"
#include "tests/game/level_fixtures.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

// Last, for its types only (the functions are looked up at run time): its
// macros, such as None, Bool and Status, would break the headers above.
#include <X11/Xlib.h>

namespace morvane::kelm {
namespace {

namespace fs = std::filesystem;
using namespace test_support;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<unsigned char>;

bool on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// A child process with its own working directory, environment additions and
// output files; killed at once if it is still running when the object goes.
class Process {
public:
    Process(const std::vector<std::string>& argv, const fs::path& directory,
            const std::map<std::string, std::string>& environment, const fs::path& output)
    {
        pid_ = fork();
        if (pid_ != 0)
            return;
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out == -1 || chdir(directory.c_str()) != 0)
            _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Process()
    {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !status_; }

    // The exit code, or nothing while it still runs after timeout; -1 when
    // a signal ended it.
    std::optional<int> wait_exit(std::chrono::seconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!status_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            else if (Clock::now() > deadline)
                return std::nullopt;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Polls condition every 100 ms until it holds or timeout passes.
template <typename Condition>
bool eventually(std::chrono::seconds timeout, Condition condition)
{
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// An X server of its own, 640 x 480, so the game's desktop full-screen window
// shows the frame unscaled. It never resets: by default the server resets each
// time its last client leaves and refuses connections while it does, so the
// game, starting while an xdotool poll has just left, could find no display.
class VirtualDisplay {
public:
    VirtualDisplay() : log_(dir_.path() / "xvfb.log")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        server_ = std::make_unique<Process>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "640x480x24", "-nolisten", "tcp", "-noreset"},
            dir_.path(), std::map<std::string, std::string>{}, log_);
        close(fds[1]);
        // Xvfb writes the display number it found free once it accepts clients.
        pollfd ready{fds[0], POLLIN, 0};
        char text[16] = {};
        if (poll(&ready, 1, 30000) == 1 && read(fds[0], text, sizeof text - 1) > 0)
            name_ = ":" + std::to_string(std::atoi(text));
        close(fds[0]);
    }
    ~VirtualDisplay()
    {
        if (server_ && server_->running()) {
            kill(server_->pid(), SIGTERM);
            server_->wait_exit(std::chrono::seconds(10));
        }
    }

    // Empty when the server did not start.
    const std::string& name() const { return name_; }
    const fs::path& log() const { return log_; }

    // Runs xdotool with the arguments on this display; answers its output.
    std::string xdotool(const std::string& arguments) const
    {
        const std::string command = "DISPLAY=" + name_ + " xdotool " + arguments + " 2>/dev/null";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            pclose(pipe);
        }
        return output;
    }

    // The game's visible window ("Kelm v2.0"), 0 while there is none.
    unsigned long game_window() const
    {
        return std::strtoul(xdotool("search --onlyvisible --name '^Kelm v2\\.0$'").c_str(),
                            nullptr, 10);
    }

    void keys(const std::string& names) const { xdotool("key --delay 40 " + names); }
    void type(const std::string& text) const { xdotool("type --delay 40 '" + text + "'"); }

    // Asks the window to close as a window manager does when its close button
    // is clicked: the WM_DELETE_WINDOW message of the window protocols.
    bool close_window(unsigned long window) const
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        if (!x11)
            return false;
        const auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        const auto intern_atom =
            reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
        const auto send_event = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
            dlsym(x11, "XSendEvent"));
        const auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
        const auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
        bool sent = false;
        Display* display = open_display && intern_atom && send_event && flush && close_display
                               ? open_display(name_.c_str())
                               : nullptr;
        if (display) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(intern_atom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            sent = send_event(display, window, False, NoEventMask, &event) != 0;
            flush(display);
            close_display(display);
        }
        dlclose(x11);
        return sent;
    }

private:
    temp_dir dir_;
    fs::path log_;
    std::unique_ptr<Process> server_;
    std::string name_;
};

// The game's preference file names under a fresh XDG_DATA_HOME.
struct Preferences {
    temp_dir home;
    fs::path directory() const { return home.path() / "Morvane/Kelm"; }
    fs::path config() const { return directory() / "config"; }
    fs::path demo0() const { return directory() / "demo0"; }
};

// One run of the game binary in the working directory dir, showing on
// display (empty: SDL's dummy video driver).
class Game {
public:
    Game(const Preferences& preferences, const fs::path& dir, const std::string& display)
        : preferences_(preferences),
          output_(preferences.home.path() / ("output" + std::to_string(++runs_) + ".txt")),
          process_({std::string(KELM_BINARY_DIR) + "/kelm"}, dir,
                   {{"XDG_DATA_HOME", preferences.home.path().string()},
                    {"DISPLAY", display},
                    {"SDL_VIDEODRIVER", display.empty() ? "dummy" : "x11"},
                    {"SDL_AUDIODRIVER", "dummy"},
                    {"SDL_RENDER_DRIVER", "software"},
                    {"ASAN_OPTIONS", "detect_leaks=0"}},
                   output_)
    {
    }

    Process& process() { return process_; }
    std::string output() const { return read_file(output_); }

    // Whether the game holds its recording open: from the start of a game
    // until its first cleared map or lost life.
    bool recording() const
    {
        const fs::path fds = "/proc/" + std::to_string(process_.pid()) + "/fd";
        std::error_code error;
        for (const auto& fd : fs::directory_iterator(fds, error)) {
            std::error_code unreadable;
            const fs::path target = fs::read_symlink(fd.path(), unreadable);
            if (!unreadable && target == fs::weakly_canonical(preferences_.demo0()))
                return true;
        }
        return false;
    }

private:
    static inline int runs_ = 0;
    const Preferences& preferences_;
    fs::path output_;
    Process process_;
};

constexpr auto start_up_time = std::chrono::seconds(60);
constexpr auto screen_time = std::chrono::seconds(30);
// Standing still on map 1, the player meets one of its four wanderers after
// 18 seconds on average; in 1000 simulated games the longest wait was 81.
constexpr auto life_time = std::chrono::seconds(200);

std::string lines_without_log(const std::string& output)
{
    // The engine's log line at start-up ("[date nfo] ...") between colour codes.
    std::string plain;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\x1b') {
            i = output.find('m', i);
            if (i == std::string::npos)
                break;
            continue;
        }
        plain += output[i];
    }
    std::istringstream in(plain);
    std::string line;
    std::string kept;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '[')
            kept += line + "\n";
    }
    return kept;
}

// The high-score and statistics file as the game writes it (1021 bytes).
struct ConfigFile {
    explicit ConfigFile(const Bytes& bytes) : bytes_(bytes) {}

    bool complete() const { return bytes_.size() == 1021; }
    int version() const { return bytes_.at(0); }
    std::string name(int entry) const
    {
        const char* text = reinterpret_cast<const char*>(&bytes_.at(1 + 20 * std::size_t(entry)));
        return std::string(text, strnlen(text, 16));
    }
    std::int32_t score(int entry) const { return int32(1 + 20 * std::size_t(entry) + 16); }
    std::int32_t deaths(int map) const { return int32(401 + 12 * std::size_t(map)); }
    std::int32_t completions(int map) const { return int32(405 + 12 * std::size_t(map)); }
    std::int32_t points(int map) const { return int32(409 + 12 * std::size_t(map)); }
    std::int32_t highest_map() const { return int32(1001); }

private:
    std::int32_t int32(std::size_t at) const
    {
        return std::int32_t(std::uint32_t(bytes_.at(at)) | std::uint32_t(bytes_.at(at + 1)) << 8 |
                            std::uint32_t(bytes_.at(at + 2)) << 16 |
                            std::uint32_t(bytes_.at(at + 3)) << 24);
    }
    Bytes bytes_;
};

// Replays a recorded demo file through the real step, from a working
// directory of its own as "data/kelm/demo0"; answers how its level ended
// ("cleared", "lost" or "running") and whether that was exactly at the end of
// the file.
std::pair<std::string, bool> replay(const fs::path& demo)
{
    const temp_dir dir;
    fs::create_directories(dir.path() / "data/kelm");
    fs::copy_file(demo, dir.path() / "data/kelm/demo0");
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    testing::reset_level_state();
    std::pair<std::string, bool> result{"not started", false};
    if (start_demo_playback(0)) {
        for (int step = 0; step < 100000 && !demo_finished(); ++step)
            demo_tick();
        result.first = level_cleared() ? "cleared" : life_lost() ? "lost" : "running";
        const bool open_at_end = demo_playing();
        demo_read_byte();
        result.second = open_at_end && !demo_playing();
    }
    testing::reset_level_state();
    fs::current_path(previous);
    return result;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_path("Xvfb") || !on_path("xdotool"))
            GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb and xdotool)";
        ASSERT_FALSE(display_.name().empty()) << read_file(display_.log());
    }

    // Starts the game and waits for its window.
    std::unique_ptr<Game> start(const fs::path& dir = KELM_BINARY_DIR)
    {
        auto game = std::make_unique<Game>(preferences_, dir, display_.name());
        const bool shown = eventually(start_up_time, [this] { return display_.game_window() != 0; });
        EXPECT_TRUE(shown) << "no window: " << game->output();
        // Without a window manager SDL may still be making its window full
        // screen when it first shows; keys sent then could miss it.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return game;
    }

    // From the intro to a game from section 1: the first key ends the intro,
    // the second opens the main menu on the title without moving its cursor,
    // Return chooses "Play game", Return the first section. Were there no
    // intro, the second Down would move the cursor to "Help".
    void start_game_from_section_one(Game& game)
    {
        display_.keys("Down Down Return Return");
        ASSERT_TRUE(eventually(screen_time, [&game] { return game.recording(); }))
            << "no game started: " << game.output();
    }

    // Answers the end-game question with Y, types a name into the high-score
    // table, leaves the table, opens the main menu on the title and chooses
    // "Quit" (End moves the cursor to the last item). The game step reads
    // every event queued when it runs, so the keys meant for the high-score
    // screen wait until the step that took the answer is long over; from
    // there on the events queue up in order, and the typed text is there for
    // the name field because SDL has text input on from its start until the
    // field turns it off.
    void end_game_and_quit(Game& game, const std::string& name)
    {
        display_.keys("Escape y");
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (!name.empty())
            display_.type(name);
        display_.keys("Return space space End Return");
        const std::optional<int> code = game.process().wait_exit(screen_time);
        ASSERT_TRUE(code.has_value()) << "still running after Quit: " << game.output();
        EXPECT_EQ(*code, 0) << game.output();
    }

    VirtualDisplay display_;
    Preferences preferences_;
};

TEST_F(EndToEnd, AGameFromSectionOneToTheHighScoreTableAndASecondRunThatReadsItBack)
{
    {
        const auto game = start();
        start_game_from_section_one(*game);
        display_.keys("space");  // any key continues the paused level
        // The player stands still at the foot of the first column until a
        // wanderer runs into it; the recording ends with that life.
        ASSERT_TRUE(eventually(life_time, [&game] { return !game->recording(); }))
            << "no life lost: " << game->output();
        EXPECT_TRUE(game->process().running());
        end_game_and_quit(*game, "Kelm Tester");
    }
    const ConfigFile first(read_bytes(preferences_.config()));
    ASSERT_TRUE(first.complete());
    EXPECT_EQ(first.version(), 3);
    EXPECT_EQ(first.name(0), "Kelm Tester");
    EXPECT_GT(first.score(0), 0);
    for (int entry = 1; entry < 20; ++entry) {
        EXPECT_EQ(first.name(entry), "") << entry;
        EXPECT_EQ(first.score(entry), 0) << entry;
    }
    // The life a wanderer took and the one the end-game question ended.
    EXPECT_EQ(first.deaths(1), 2);
    EXPECT_EQ(first.completions(1), 0);
    EXPECT_EQ(first.points(1), first.score(0));
    EXPECT_EQ(first.highest_map(), 0);

    // The recording holds the game's first map up to the lost life.
    const Bytes demo = read_bytes(preferences_.demo0());
    ASSERT_GT(demo.size(), 4u);
    EXPECT_EQ(Bytes(demo.begin(), demo.begin() + 4), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(replay(preferences_.demo0()), std::make_pair(std::string("lost"), true));

    {
        const auto game = start();
        start_game_from_section_one(*game);
        end_game_and_quit(*game, "Second Run");
    }
    const ConfigFile second(read_bytes(preferences_.config()));
    ASSERT_TRUE(second.complete());
    // The first run's entry and statistics came back from the file.
    EXPECT_EQ(second.name(0), "Kelm Tester");
    EXPECT_EQ(second.score(0), first.score(0));
    EXPECT_EQ(second.name(1), "Second Run");
    EXPECT_LE(second.score(1), second.score(0));
    EXPECT_EQ(second.deaths(1), 3);
    EXPECT_EQ(second.points(1), first.points(1) + second.score(1));
    const Bytes second_demo = read_bytes(preferences_.demo0());
    ASSERT_GE(second_demo.size(), 4u);
    EXPECT_EQ(Bytes(second_demo.begin(), second_demo.begin() + 4), (Bytes{1, 0, 0, 0}));
}

TEST_F(EndToEnd, ClosingTheWindowMidGameEndsWithCodeZeroAndLeavesTheConfigFile)
{
    Bytes config(1021, 0);
    config[0] = 3;
    std::memcpy(&config[1], "Keep Me", 7);
    config[17] = 123;
    write_file(preferences_.config(), config);
    struct stat before {};
    ASSERT_EQ(stat(preferences_.config().c_str(), &before), 0);

    const auto game = start();
    start_game_from_section_one(*game);
    display_.keys("space");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(display_.close_window(display_.game_window()));
    const std::optional<int> code = game->process().wait_exit(screen_time);
    ASSERT_TRUE(code.has_value()) << "still running after the window closed";
    EXPECT_EQ(*code, 0) << game->output();

    EXPECT_EQ(read_bytes(preferences_.config()), config);
    struct stat after {};
    ASSERT_EQ(stat(preferences_.config().c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // The recording was closed at exit with what it held so far.
    const Bytes demo = read_bytes(preferences_.demo0());
    ASSERT_GT(demo.size(), 4u);
    EXPECT_EQ(Bytes(demo.begin(), demo.begin() + 4), (Bytes{1, 0, 0, 0}));
}

// A copy of the game's data without some of its files.
void copy_data_without(const fs::path& dir, const std::vector<std::string>& missing)
{
    const fs::path from = fs::path(KELM_BINARY_DIR) / "data/kelm";
    fs::create_directories(dir / "data/kelm/sounds");
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path relative = fs::relative(entry.path(), from);
        if (entry.is_regular_file() &&
            std::find(missing.begin(), missing.end(), relative.string()) == missing.end())
            fs::copy_file(entry.path(), dir / "data/kelm" / relative);
    }
}

TEST_F(EndToEnd, WithoutTheSpriteFileTheGameStillPlaysAndQuits)
{
    const temp_dir dir;
    copy_data_without(dir.path(), {"graphics"});
    const auto game = start(dir.path());
    start_game_from_section_one(*game);
    end_game_and_quit(*game, "");
    EXPECT_TRUE(ConfigFile(read_bytes(preferences_.config())).complete());
}

TEST(Program, AMissingSoundFileEndsStartUpWithItsLineAndCodeOne)
{
    const temp_dir dir;
    copy_data_without(dir.path(), {"sounds/ghost.wav"});
    const Preferences preferences;
    Game game(preferences, dir.path(), "");
    const std::optional<int> code = game.process().wait_exit(start_up_time);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 1);
    const std::string written = lines_without_log(game.output());
    const std::string line = "Error loading sound 'ghost.wav': ";
    EXPECT_EQ(written.rfind(line, 0), 0u) << written;
    EXPECT_GT(written.size(), line.size() + 1) << "no media-layer error text";
    EXPECT_EQ(written.find('\n'), written.size() - 1) << "more than the one line: " << written;
    EXPECT_FALSE(fs::exists(preferences.config()));
}

}  // namespace
}  // namespace morvane::kelm
