#include "app/BalanceCommand.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/BalancePlots.h"
#include "app/BalanceReport.h"
#include "app/GameSetup.h"
#include "engine/app/Runtime.h"
#include "engine/storage/StoredSettings.h"
#include "game/flow/SavedState.h"

namespace app {

namespace {

// One race to play: race `race` (from 0) of `level`.
struct Task {
  int level;
  int race;
};

// Races of one level played one after another in one game runtime, as `toboggan race --races N`
// plays them: tasks `first` to `first + count - 1`.
constexpr int kRunLength = 10;
struct Run {
  size_t first;
  size_t count;
};

// A run that starts at race k of a level plays with seed S + k.
std::uint32_t SeedOf(const BalanceOptions& options, const Task& task) {
  return options.seed + static_cast<std::uint32_t>(task.race);
}

std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// "level 5, race 3": a race as the error lines name it.
std::string RaceName(const Task& task) {
  return Format("level %d, race %d", task.level, task.race + 1);
}

// ---------------------------------------------------------------------------------------------
// What a worker sends back: one line per race.
//   R <task> <run seed> <race in the run> <outcome> <rank> <seconds> <cars> then per car
//     <name> <slot> <place> <time> <bumps given> <bumps taken> <launches>
//   E <task> <cause>
// Seconds go as exact decimal text so the report does not depend on which process played a race.

std::string OneWord(const std::string& text) {
  std::string word = text.empty() ? std::string("?") : text;
  for (char& c : word) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = '_';
  }
  return word;
}

std::string Encode(size_t task, std::uint32_t seed, const RaceResult& result) {
  std::string line = Format("R %zu %u %d %d %d %.17g %zu", task, seed, result.race,
                            static_cast<int>(result.outcome), result.playerRank, result.seconds,
                            result.cars.size());
  for (const CarResult& car : result.cars) {
    line += ' ' + OneWord(car.name);
    line += Format(" %d %d %.17g %d %d %d", car.gridSlot, car.finishPlace, car.finishTime,
                   car.tally.bumpsGiven, car.tally.bumpsTaken, car.tally.launches);
  }
  return line + '\n';
}

std::string EncodeError(size_t task, const std::string& cause) {
  std::string text = cause;
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  // The race's lines each name the program; the report's line does that once.
  for (size_t at; (at = text.find("toboggan: ")) != std::string::npos;)
    text.erase(at, 10);
  std::string line = Format("E %zu ", task);
  for (char c : text)
    line += c == '\n' ? std::string("; ") : std::string(1, c);
  return line + '\n';
}

// Reads a race line into `row` (its level, race and seed are the task's); false when the line is
// not one.
bool DecodeRace(const std::string& line, BalanceReport& report, size_t& task, BalanceRow& row) {
  std::istringstream in(line);
  char kind = 0;
  int outcome = -1;
  int cars = 0;
  if (!(in >> kind >> task >> row.seed >> row.runRace >> outcome >> row.playerRank >> row.seconds >>
        cars) ||
      kind != 'R')
    return false;
  if (outcome < 0 || outcome > 2 || cars < 1 || cars > kMaxBalanceCars) return false;
  row.outcome = static_cast<RaceOutcome>(outcome);
  row.carCount = cars;
  for (int i = 0; i < cars; ++i) {
    std::string name;
    BalanceCar& car = row.cars[i];
    if (!(in >> name >> car.gridSlot >> car.finishPlace >> car.finishTime >> car.tally.bumpsGiven >>
          car.tally.bumpsTaken >> car.tally.launches))
      return false;
    if (car.gridSlot < 1 || car.gridSlot > cars || car.finishPlace < 0 || car.finishPlace > cars)
      return false;
    car.name = report.NameIndex(name);
  }
  std::string rest;
  return !(in >> rest);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The worker: plays runs first, first + step, ... one after another and says how each race went
// on `fd`. A race cut at the time limit offers no next race: the rest of its run goes on in a
// fresh one. It never returns.

[[noreturn]] void Work(const BalanceOptions& options, const std::vector<Task>& tasks,
                       const std::vector<Run>& runs, size_t first, size_t step, int fd) {
  std::ostream discard(nullptr);  // the race's own progress lines are not wanted here
  for (size_t r = first; r < runs.size(); r += step) {
    const size_t end = runs[r].first + runs[r].count;
    for (size_t at = runs[r].first; at < end;) {
      const Task task = tasks[at];
      RaceOptions race;
      race.seed = SeedOf(options, task);
      race.races = static_cast<int>(end - at);
      race.dt = options.dt;
      race.seconds = options.seconds;
      race.cutAtSeconds = true;
      race.bot = options.bot;
      race.network = options.network;
      race.ads = options.ads;
      race.install = [&options, level = task.level](engine::Runtime& runtime) {
        if (options.install) {
          options.install(runtime);
        } else {
          InstallGame(runtime);
        }
        runtime.settings().Pin(game::SavedState::kCurrentLevel.name, level);
      };
      size_t played = 0;
      bool timedOut = false;
      std::string wrong;
      race.onRaceEnd = [&](const RaceResult& ended) {
        if (!wrong.empty()) return;
        if (ended.level != task.level) {
          wrong = Format("the race played level %d", ended.level);
          return;
        }
        if (!WriteAll(fd, Encode(at + played, race.seed, ended))) _exit(1);
        timedOut = ended.outcome == RaceOutcome::TimedOut;
        ++played;
      };
      std::ostringstream cause;
      const int code = RunRace(race, discard, cause);
      if (wrong.empty() && code == 0 && at + played == end) break;
      if (wrong.empty() && code != 0 && timedOut && at + played < end) {
        at += played;
        continue;
      }
      if (wrong.empty()) wrong = cause.str().empty() ? "the race gave no result" : cause.str();
      WriteAll(fd, EncodeError(at + played, wrong));
      _exit(1);
    }
  }
  _exit(0);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::vector<size_t> owed;  // its tasks in the order it plays them
  size_t next = 0;           // how many of them it has reported
  std::string pending;       // what it sent after its last whole line

  bool Done() const { return next >= owed.size(); }
  size_t Current() const { return owed[next]; }
};

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status))
    return Format("was killed by signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
  if (WIFEXITED(status)) return Format("exited with status %d", WEXITSTATUS(status));
  return "stopped";
}

void StopAll(std::vector<Worker>& workers) {
  for (Worker& worker : workers) {
    if (worker.fd >= 0) close(worker.fd);
    worker.fd = -1;
    if (worker.pid > 0) {
      kill(worker.pid, SIGKILL);
      waitpid(worker.pid, nullptr, 0);
      worker.pid = -1;
    }
  }
}

// The bar: "[#########...........]  412/1000 races".
void DrawProgress(std::ostream& err, size_t done, size_t total) {
  constexpr size_t kWidth = 40;
  const size_t filled = total > 0 ? done * kWidth / total : kWidth;
  err << "\rbalance [" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] "
      << done << '/' << total << " races" << std::flush;
}

// Plays every task over `jobs` workers and adds the rows to `report`. False, with the cause on
// `err`, when a race fails or a worker stops before its share is done.
bool PlayAll(const BalanceOptions& options, const std::vector<Task>& tasks,
             const std::vector<Run>& runs, size_t jobs, BalanceReport& report, std::ostream& out,
             std::ostream& err) {
  out.flush();
  err.flush();
  std::vector<Worker> workers(jobs);
  for (size_t r = 0; r < runs.size(); ++r) {
    for (size_t t = 0; t < runs[r].count; ++t)
      workers[r % jobs].owed.push_back(runs[r].first + t);
  }
  for (size_t w = 0; w < jobs; ++w) {
    int ends[2];
    if (pipe(ends) != 0) {
      err << "toboggan: balance: cannot open a pipe to a worker: " << std::strerror(errno) << '\n';
      StopAll(workers);
      return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      for (size_t other = 0; other < w; ++other)
        close(workers[other].fd);
      Work(options, tasks, runs, w, jobs, ends[1]);
    }
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      err << "toboggan: balance: cannot start a worker: " << std::strerror(errno) << '\n';
      StopAll(workers);
      return false;
    }
    workers[w].pid = pid;
    workers[w].fd = ends[0];
  }

  size_t done = 0;
  if (options.progress) DrawProgress(err, done, tasks.size());
  std::string failure;
  size_t open = jobs;
  while (open > 0 && failure.empty()) {
    std::vector<pollfd> polls;
    std::vector<size_t> owners;
    for (size_t w = 0; w < jobs; ++w) {
      if (workers[w].fd < 0) continue;
      polls.push_back({workers[w].fd, POLLIN, 0});
      owners.push_back(w);
    }
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      failure = Format("cannot wait for the workers: %s", std::strerror(errno));
      break;
    }
    for (size_t p = 0; p < polls.size() && failure.empty(); ++p) {
      if (!(polls[p].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& worker = workers[owners[p]];
      char buffer[8192];
      const ssize_t got = read(worker.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        worker.pending.append(buffer, static_cast<size_t>(got));
        for (size_t end;
             failure.empty() && (end = worker.pending.find('\n')) != std::string::npos;) {
          const std::string line = worker.pending.substr(0, end);
          worker.pending.erase(0, end + 1);
          if (worker.Done()) {
            failure = "a worker sent more than its races: '" + line.substr(0, 120) + "'";
            break;
          }
          const Task& task = tasks[worker.Current()];
          size_t index = 0;
          BalanceRow row;
          if (line.starts_with("E ")) {
            const size_t space = line.find(' ', 2);
            failure = RaceName(task) + ": " +
                      (space == std::string::npos ? line.substr(2) : line.substr(space + 1));
          } else if (!DecodeRace(line, report, index, row) || index != worker.Current()) {
            failure = RaceName(task) + ": the worker sent a line that is no race: '" +
                      line.substr(0, 120) + "'";
          } else {
            row.level = task.level;
            row.race = task.race + 1;
            report.Add(row);
            ++worker.next;
            ++done;
            if (options.progress) DrawProgress(err, done, tasks.size());
          }
        }
        continue;
      }
      // The worker has closed its end: it is done, or it died.
      close(worker.fd);
      worker.fd = -1;
      --open;
      int status = 0;
      waitpid(worker.pid, &status, 0);
      worker.pid = -1;
      if (!worker.Done()) {
        failure =
            RaceName(tasks[worker.Current()]) + ": the worker playing it " + HowItEnded(status);
      } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure = "a worker " + HowItEnded(status) + " after its last race";
      }
    }
  }
  if (options.progress) err << '\n';
  StopAll(workers);
  if (!failure.empty()) {
    err << "toboggan: balance: " << failure << '\n';
    return false;
  }
  return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (file) return true;
  err << "toboggan: balance: cannot write " << path.string() << '\n';
  return false;
}

// PLplot ends the process on a fatal error of its own, so the pictures are drawn in a child:
// whatever happens there, the tables and the CSV files stand.
bool DrawInChild(const BalanceReport& report, const std::filesystem::path& folder,
                 std::ostream& err) {
  err.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    std::ostringstream cause;
    const bool drawn = DrawBalancePlots(report, folder, cause);
    if (!drawn) std::fputs(cause.str().c_str(), stderr);
    std::fflush(stderr);
    _exit(drawn ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    err << "toboggan: balance: the pictures could not be drawn into " << folder.string() << '\n';
    return false;
  }
  return true;
}

}  // namespace

int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
  if (options.levels.empty() || options.races < 1) {
    err << "toboggan: balance: no races to play\n";
    return 1;
  }
  // The folder comes first: a run of many races must not end in a report with nowhere to go.
  if (options.out) {
    std::error_code error;
    std::filesystem::create_directories(*options.out, error);
    if (error || !std::filesystem::is_directory(*options.out)) {
      err << "toboggan: balance: cannot create the report folder " << options.out->string()
          << (error ? ": " + error.message() : std::string()) << '\n';
      return 1;
    }
  }

  std::vector<Task> tasks;
  std::vector<Run> runs;
  for (int level : options.levels) {
    for (int race = 0; race < options.races; ++race) {
      if (race % kRunLength == 0)
        runs.push_back(
            {tasks.size(), static_cast<size_t>(std::min(kRunLength, options.races - race))});
      tasks.push_back({level, race});
    }
  }
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t jobs =
      std::min(runs.size(), options.jobs > 0 ? static_cast<size_t>(options.jobs) : cores);

  BalanceReport report(options.bot, options.seed, options.races);
  // The player's car first, then the AI cars in the order the race lists them.
  report.NameIndex("PlayerCar");
  if (!PlayAll(options, tasks, runs, jobs, report, out, err)) return 1;

  out << report.Table();
  out.flush();
  if (!options.out) return 0;
  const std::filesystem::path& folder = *options.out;
  if (!WriteFile(folder / "balance.csv", report.RacesCsv(), err) ||
      !WriteFile(folder / "balance_summary.csv", report.SummaryCsv(), err) ||
      !DrawInChild(report, folder, err))
    return 1;
  return 0;
}

}  // namespace app
