// Runs two commands alternately and prints the ratio of their median CPU
// time (user + system, from the kernel's own accounting of each child):
//   process_ratio RUNS -- COMMAND A ... -- COMMAND B ...
// Output goes to /dev/null; a command killed by a signal stops the bench
// (`mutool --help` exits with 1, so the status itself is not judged).

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

using Command = std::vector<char*>;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// The CPU time of one run of `command`, in milliseconds.
double cpu_ms(Command command) {
    command.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, command[0], &quiet, nullptr, command.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", command[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status)) {
        std::fprintf(stderr, "%s crashed\n", command[0]);
        std::exit(1);
    }
    return (seconds(usage.ru_utime) + seconds(usage.ru_stime)) * 1000;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: process_ratio RUNS -- COMMAND A... -- COMMAND B...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Command a;
    Command b;
    Command* filling = &a;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && filling == &a) {
            filling = &b;
            continue;
        }
        filling->push_back(argv[i]);
    }
    if (runs < 1 || a.empty() || b.empty()) {
        std::fprintf(stderr, "usage: process_ratio RUNS -- COMMAND A... -- COMMAND B...\n");
        return 2;
    }
    cpu_ms(a);  // warm the page cache for both
    cpu_ms(b);
    std::vector<double> times_a;
    std::vector<double> times_b;
    for (int i = 0; i < runs; ++i) {
        times_a.push_back(cpu_ms(a));
        times_b.push_back(cpu_ms(b));
    }
    const double ma = median(times_a);
    const double mb = median(times_b);
    std::printf("%.2f %.2f %.2f\n", ma, mb, ma / mb);
    return 0;
}
