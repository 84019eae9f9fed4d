// sl_cluster_holder — a test process that starts the private PostgreSQL cluster and waits to
// be killed, for the tests of what is left behind (ClusterCleanupTest.cpp).
//
//   sl_cluster_holder FILE
//
// Writes the cluster's folder and its watchdog's process id to FILE, one a line, then sleeps.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "TestDatabase.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    servertest::Cluster& cluster = servertest::Cluster::instance();
    if (!cluster.unavailable().empty() || !cluster.failure().empty()) {
        std::fprintf(stderr, "sl_cluster_holder: %s%s\n", cluster.unavailable().c_str(),
                     cluster.failure().c_str());
        return 1;
    }
    {
        std::ofstream out(std::string(argv[1]) + ".part");
        out << cluster.folder() << "\n" << cluster.watchdog() << "\n";
    }
    std::rename((std::string(argv[1]) + ".part").c_str(), argv[1]);
    for (;;) pause();
}
