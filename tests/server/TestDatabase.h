// TestDatabase.h — the database a test's server runs on: an SQLite file in a temporary
// folder, or, when SL_TEST_STORAGE=postgresql, a fresh database in a private PostgreSQL
// cluster that the test process starts itself (initdb and pg_ctl into a temporary folder,
// a Unix socket and no TCP port, no system service) and stops when it exits. A watchdog
// (sl_cluster_watchdog) stops it too when the test process dies without exiting (a crash,
// SIGKILL, a timeout), and a cluster that an earlier test process left running all the same
// is stopped when the next one starts. As root the cluster runs as "nobody": PostgreSQL
// refuses to run as root. query() reads what a server stored, as text, for the tests that
// look behind the API.
#pragma once

#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"  // TempDir
#include "RunProgram.h"  // runProgram

// The watchdog is built beside the server's tests; other tests that include this kit find it there.
#ifndef SL_CLUSTER_WATCHDOG
#define SL_CLUSTER_WATCHDOG SL_BINARY_DIR "/tests/server/sl_cluster_watchdog"
#endif

namespace servertest {

inline bool onPostgres() {
    const char* storage = std::getenv("SL_TEST_STORAGE");
    return storage && std::string(storage) == "postgresql";
}

// The private cluster: one per test process, made on first use.
class Cluster {
public:
    static Cluster& instance() {
        static Cluster cluster;
        return cluster;
    }
    /// Why there is no cluster ("" when there is one).
    const std::string& unavailable() const { return unavailable_; }
    /// A connection URI of a new, empty database.
    std::string newDatabase() {
        const std::string name = "sl_test_" + std::to_string(++databases_);
        PGconn* db = PQconnectdb(uri("postgres").c_str());
        PGresult* r = PQexec(db, ("CREATE DATABASE " + name).c_str());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!made) ADD_FAILURE() << "CREATE DATABASE failed: " << PQerrorMessage(db);
        PQclear(r);
        PQfinish(db);
        return uri(name);
    }

    /// What went wrong starting it ("" when nothing did): a failure, not a reason to skip.
    const std::string& failure() const { return failure_; }

    /// The cluster's folder, and the process id of its watchdog (-1: none).
    const std::string& folder() const { return dir_.path(); }
    pid_t watchdog() const { return watchdog_; }

    ~Cluster() {
        if (started_) runAsOwner("pg_ctl", {"-D", data_, "-m", "immediate", "-w", "stop"});
        if (watchdogPipe_ >= 0) {
            // Stopped here: the watchdog has nothing left to do.
            const char done = 'd';
            if (write(watchdogPipe_, &done, 1) != 1) std::perror("the cluster's watchdog");
            close(watchdogPipe_);
        }
    }

private:
    static constexpr const char* kFolderPrefix = "sl-postgres";

    Cluster() : dir_(kFolderPrefix) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& version : fs::directory_iterator("/usr/lib/postgresql", ec))
            if (fs::exists(version.path() / "bin" / "initdb")) bin_ = (version.path() / "bin").string();
        if (bin_.empty()) {
            unavailable_ =
                "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; scripts/install-deps "
                "installs it)";
            return;
        }
        // Whose cluster this is: a later test process stops it if this one died and left it.
        std::ofstream(dir_.file("owner")) << getpid() << "\n";
        stopLeftovers();
        data_ = dir_.file("data");
        if (geteuid() == 0 && chown(dir_.path().c_str(), 65534, 65534) != 0) {
            failure_ = "cannot give the cluster's folder to nobody";
            return;
        }
        hosttest::ProgramResult init = runAsOwner("initdb", {"-D", data_, "-U", "searchlight", "--auth=trust",
                                                             "-E", "UTF8", "--no-sync", "--no-locale"});
        if (init.status != 0) {
            failure_ = "initdb failed: " + init.err;
            return;
        }
        std::ofstream(data_ + "/postgresql.conf", std::ios::app)
            << "listen_addresses = ''\nunix_socket_directories = '" << dir_.path()
            << "'\nfsync = off\nsynchronous_commit = off\nmax_connections = 200\n";
        hosttest::ProgramResult start =
            runAsOwner("pg_ctl", {"-D", data_, "-l", dir_.file("log"), "-w", "-t", "60", "start"});
        if (start.status != 0) {
            failure_ = "the cluster did not start: " + start.err + hosttest::readFile(dir_.file("log"));
            return;
        }
        started_ = true;
        startWatchdog();
    }

    // The command that stops the cluster in `data`, as its owner.
    std::vector<std::string> stopCommand(const std::string& data) const {
        std::vector<std::string> command = {bin_ + "/pg_ctl", "-D", data, "-m", "immediate", "-w", "stop"};
        if (geteuid() == 0)
            command.insert(command.begin(),
                           {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        return command;
    }

    // The watchdog holds the read end of a pipe whose write end only this process has (it
    // is closed on exec, so no server or game started here holds it), in a session of its own.
    void startWatchdog() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        std::vector<std::string> args = {SL_CLUSTER_WATCHDOG, dir_.path()};
        for (const std::string& a : stopCommand(data_)) args.push_back(a);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) {
            watchdog_ = pid;
            watchdogPipe_ = ends[1];
        } else {
            close(ends[1]);
            failure_ = std::string("the cluster's watchdog did not start (") + SL_CLUSTER_WATCHDOG + ")";
        }
        close(ends[0]);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    // Clusters of earlier test processes that died with their watchdog (the whole process group
    // killed, say): a folder of ours whose owner is gone is stopped and removed. A folder without
    // an owner is left alone.
    void stopLeftovers() const {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(std::string(kFolderPrefix) + "-", 0) != 0 || entry.path() == dir_.path()) continue;
            std::ifstream ownerFile(entry.path() / "owner");
            long owner = 0;
            if (!(ownerFile >> owner) || owner <= 0) continue;
            if (kill(pid_t(owner), 0) == 0 || errno == EPERM) continue;  // still running its tests
            const std::string data = (entry.path() / "data").string();
            if (fs::exists(data + "/postmaster.pid", ec)) {
                const std::vector<std::string> command = stopCommand(data);
                hosttest::runProgram(command.front(),
                                     std::vector<std::string>(command.begin() + 1, command.end()));
                std::fprintf(stderr,
                             "stopped the PostgreSQL cluster that test process %ld left running in %s\n",
                             owner, entry.path().c_str());
            }
            fs::remove_all(entry.path(), ec);
        }
    }

    std::string uri(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + dir_.path() + "&user=searchlight";
    }
    // As root the cluster's programs run as nobody, through setpriv (no shell).
    hosttest::ProgramResult runAsOwner(const std::string& program,
                                       const std::vector<std::string>& args) const {
        if (geteuid() != 0) return hosttest::runProgram(bin_ + "/" + program, args);
        std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        bin_ + "/" + program};
        all.insert(all.end(), args.begin(), args.end());
        return hosttest::runProgram("/usr/bin/setpriv", all);
    }

    sltest::TempDir dir_;
    std::string bin_, data_, unavailable_, failure_;
    bool started_ = false;
    int databases_ = 0;
    pid_t watchdog_ = -1;
    int watchdogPipe_ = -1;
};

/// A server's database, and a way to read it.
class TestDatabase {
public:
    TestDatabase() : dir_("sl-server-db") {
        address_ = onPostgres() ? Cluster::instance().newDatabase() : dir_.file("scores.sqlite");
    }
    /// What --database is given.
    const std::string& address() const { return address_; }

    /// The rows `sql` selects, each cell followed by '|', each row by a line break. Also runs
    /// statements that change the database (`writable`), as an operator's tool would.
    std::string query(const std::string& sql, bool writable = false) const {
        std::string out;
        if (onPostgres()) {
            PGconn* db = PQconnectdb(address_.c_str());
            PGresult* r = PQexec(db, sql.c_str());
            for (int row = 0; row < PQntuples(r); ++row) {
                for (int col = 0; col < PQnfields(r); ++col)
                    out += std::string(PQgetvalue(r, row, col)) + "|";
                out += "\n";
            }
            if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
                ADD_FAILURE() << sql << ": " << PQerrorMessage(db);
            PQclear(r);
            PQfinish(db);
            return out;
        }
        sqlite3* db = nullptr;
        sqlite3_open_v2(address_.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
                const unsigned char* t = sqlite3_column_text(stmt, col);
                out += std::string(t ? reinterpret_cast<const char*>(t) : "") + "|";
            }
            out += "\n";
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }

private:
    sltest::TempDir dir_;
    std::string address_;
};

/// Skips the test, saying why, when PostgreSQL is not installed; fails it when it is but the
/// cluster would not start.
#define SL_NEED_DATABASE()                                                                        \
    do {                                                                                          \
        if (!servertest::onPostgres()) break;                                                     \
        servertest::Cluster& cluster = servertest::Cluster::instance();                           \
        if (!cluster.unavailable().empty()) GTEST_SKIP() << "skipped: " << cluster.unavailable(); \
        ASSERT_EQ(cluster.failure(), "") << "the private PostgreSQL cluster";                     \
    } while (0)

}  // namespace servertest
