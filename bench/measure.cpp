// Times commands against one another the way the benchmark needs it:
//
//   measure RUNS INPUT COMMAND [-- COMMAND]...
//
// runs each command (a program and its arguments) in turn, one round after another, RUNS rounds
// after one that warms the caches and is not counted. Each command runs in a directory of its own
// under the current one, named by its place in the list ("0", "1", ...), with standard input read
// from INPUT, standard output written to the file "out" there and standard error to "err" (each
// created or emptied for each run). A command starts in its directory, so it is named by an
// absolute path or found on PATH; INPUT, opened before, may be relative. Taking the commands in
// turns gives every one the same share of whatever else the machine is doing; the directories of
// their own make each run replace only what the same command wrote in the round before. Were the
// files shared, a run would empty the large file another command had just written and wait for
// its pages to be written back first.
//
// Prints a line per command, in the order given: the median wall time in microseconds, the median
// processor time (user and system) in microseconds, the largest peak resident set in KiB, and for
// each command in the order given the median over the rounds of this command's wall time divided
// by that one's in the same round ("<median us> <median cpu us> <max rss KiB> <ratio to the
// first> <ratio to the second> ..."). A run that does not exit with status 0 ends the
// measurement with a message and exit status 1.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sample {
  double micros;
  double cpuMicros;  // user and system time together
  long maxrssKiB;
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One run of argv[0] in `directory`; false after a failure, which has been reported.
bool runOnce(char** argv, const char* input, const char* directory, Sample& s) {
  const double begin = now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("measure: fork");
    return false;
  }
  if (pid == 0) {
    const int in = open(input, O_RDONLY);  // before the chdir: INPUT may be a relative name
    if (in < 0 || chdir(directory) != 0) _exit(126);
    const int out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(126);
    close(in);
    close(out);
    close(err);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("measure: wait4");
      return false;
    }
  }
  s.micros = now() - begin;
  s.cpuMicros = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  s.maxrssKiB = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measure: %s < %s ended with status %d\n", argv[0], input,
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return false;
  }
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const long runs = argc >= 4 ? std::strtol(argv[1], &end, 10) : 0;
  // commands[c]: the words of command c, each list ended by a null pointer in place of its "--".
  std::vector<char**> commands;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      argv[i] = nullptr;
    } else if (i == 3 || argv[i - 1] == nullptr) {
      commands.push_back(&argv[i]);
    }
  }
  if (argc < 4 || *end != '\0' || runs < 1 || runs > 10000 ||
      commands.size() != static_cast<std::size_t>(std::count(argv + 3, argv + argc, nullptr)) + 1) {
    std::fprintf(stderr, "usage: measure RUNS INPUT COMMAND [-- COMMAND]...\n");
    return 2;
  }
  std::vector<std::string> directories;
  for (std::size_t c = 0; c < commands.size(); ++c) {
    directories.push_back(std::to_string(c));
    if (mkdir(directories.back().c_str(), 0755) != 0 && errno != EEXIST) {
      std::perror("measure: mkdir");
      return 1;
    }
  }
  // samples[c][r]: run r of command c. Round 0 warms the caches and is dropped.
  std::vector<std::vector<Sample>> samples(commands.size());
  for (long round = 0; round <= runs; ++round) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      Sample s{};
      if (!runOnce(commands[c], argv[2], directories[c].c_str(), s)) return 1;
      if (round > 0) samples[c].push_back(s);
    }
  }
  for (const std::vector<Sample>& mine : samples) {
    std::vector<double> times, cpu;
    long maxrss = 0;
    for (const Sample& s : mine) {
      times.push_back(s.micros);
      cpu.push_back(s.cpuMicros);
      maxrss = std::max(maxrss, s.maxrssKiB);
    }
    std::printf("%.1f %.1f %ld", median(times), median(cpu), maxrss);
    for (const std::vector<Sample>& other : samples) {
      std::vector<double> ratios;
      for (std::size_t r = 0; r < mine.size(); ++r) ratios.push_back(mine[r].micros / other[r].micros);
      std::printf(" %.3f", median(ratios));
    }
    std::printf("\n");
  }
  return 0;
}
