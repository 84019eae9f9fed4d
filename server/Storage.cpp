// Storage.cpp — the choice of database by the --database text.
#include "Storage.h"

#include "PostgresStorage.h"
#include "SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> openStorage(const std::string& spec, int connections, std::string& error) {
    if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0)
        return PostgresStorage::open(spec, connections, error);
    return SqliteStorage::open(spec, error);
}

}  // namespace server
