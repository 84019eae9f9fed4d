// TestDatabase.h — the database a test's server runs on: an SQLite file in a temporary
// folder, or, when SL_TEST_STORAGE=postgresql, a fresh database in a private PostgreSQL
// cluster that the test process starts itself (initdb and pg_ctl into a temporary folder,
// a Unix socket and no TCP port, no system service) and stops when it exits. As root the
// cluster runs as "nobody": PostgreSQL refuses to run as root. query() reads what a
// server stored, as text, for the tests that look behind the API.
#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineTest.h"  // TempDir
#include "RunProgram.h"  // runProgram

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

    ~Cluster() {
        if (started_) runAsOwner("pg_ctl", {"-D", data_, "-m", "immediate", "-w", "stop"});
    }

private:
    Cluster() : dir_("sl-postgres") {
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
        sqlite3_open_v2(address_.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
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
