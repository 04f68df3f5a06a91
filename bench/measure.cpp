// Times programs against a reference the way the benchmark needs it:
//
//   measure RUNS INPUT OUTPUT PROGRAM... REFERENCE
//
// runs each program in turn, one round after another, RUNS rounds after one that warms the caches
// and is not counted. Each run takes place in the current directory with standard input read from
// INPUT and standard output written to OUTPUT (created or emptied for each run). Taking the
// programs in turns gives every one the same share of whatever else the machine is doing.
//
// Prints a line per program, in the order given: the median wall time in microseconds, the largest
// peak resident set in KiB, and the median over the rounds of the program's time divided by the
// reference's in the same round ("<median us> <max rss KiB> <median ratio>"). A run that does not
// exit with status 0 ends the measurement with a message and exit status 1.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Sample {
  double micros;
  long maxrssKiB;
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// One run of argv[0]; false after a failure, which has been reported.
bool runOnce(char** argv, const char* input, const char* output, Sample& s) {
  const double begin = now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("measure: fork");
    return false;
  }
  if (pid == 0) {
    const int in = open(input, O_RDONLY);
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    close(in);
    close(out);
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
  const long runs = argc >= 5 ? std::strtol(argv[1], &end, 10) : 0;
  if (argc < 5 || *end != '\0' || runs < 1 || runs > 10000) {
    std::fprintf(stderr, "usage: measure RUNS INPUT OUTPUT PROGRAM... REFERENCE\n");
    return 2;
  }
  const int programs = argc - 4;
  // samples[p][r]: run r of program p. Round 0 warms the caches and is dropped.
  std::vector<std::vector<Sample>> samples(static_cast<std::size_t>(programs));
  for (long round = 0; round <= runs; ++round) {
    for (int p = 0; p < programs; ++p) {
      char* command[] = {argv[4 + p], nullptr};
      Sample s{};
      if (!runOnce(command, argv[2], argv[3], s)) return 1;
      if (round > 0) samples[static_cast<std::size_t>(p)].push_back(s);
    }
  }
  const std::vector<Sample>& reference = samples.back();
  for (const std::vector<Sample>& mine : samples) {
    std::vector<double> times, ratios;
    long maxrss = 0;
    for (std::size_t r = 0; r < mine.size(); ++r) {
      times.push_back(mine[r].micros);
      ratios.push_back(mine[r].micros / reference[r].micros);
      maxrss = std::max(maxrss, mine[r].maxrssKiB);
    }
    std::printf("%.1f %ld %.3f\n", median(times), maxrss, median(ratios));
  }
  return 0;
}
