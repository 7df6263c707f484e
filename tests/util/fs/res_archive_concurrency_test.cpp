// Concurrency of packed-archive reads: members read from several threads at once stay whole.
#include "util/fs/res_archive.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/util/fs/pack_writer.h"
#include "util/exception.h"

namespace morvane {
namespace {

TEST(ResArchiveConcurrency, ParallelReadsOfMembersStayWhole) {
    std::vector<fs_test::pack_member> members;
    for (int i = 0; i < 6; ++i) {
        fs_test::pack_member m;
        m.name = "member" + std::to_string(i);
        // Each member differs in length and fill letter and ends with its own name, so a read that
        // returned another member's bytes or a mixed buffer would fail the comparison.
        m.content = std::string(3000 + 500 * i, static_cast<char>('a' + i)) + m.name;
        // Even-numbered members are compressed and odd ones stored, so both decoding paths run at
        // the same time.
        m.compress = i % 2 == 0;
        members.push_back(m);
    }
    fs_test::pack_member broken;
    broken.name = "broken";
    broken.content = "short";
    // The entry claims 1 MiB while only "short" is stored, so every read of it fails with
    // data_error.
    broken.stored_size = 1u << 20;
    broken.size = 1u << 20;
    members.push_back(broken);

    test_support::temp_dir dir;
    test_support::write_file(dir.file("pack"), fs_test::make_pack(members));
    fs::res_archive archive(dir.file("pack"));
    ASSERT_TRUE(archive.is_open());

    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&archive, &members, t] {
            for (int round = 0; round < 8; ++round) {
                // (t + round) % 6 shifts each thread to a different member every round, so threads
                // read different members at the same moment.
                const fs_test::pack_member& m = members[(t + round) % 6];
                EXPECT_EQ(archive.read(m.name), m.content);
                EXPECT_TRUE(archive.exists(m.name));
                // A failing read mixed in with good ones must not disturb the other threads' reads
                // or close the archive.
                EXPECT_THROW(archive.read("broken"), data_error);
                EXPECT_TRUE(archive.is_open());
            }
        });
    }
    // The threads must finish before archive and members go out of scope, since the lambdas
    // capture both by reference.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace
}  // namespace morvane
