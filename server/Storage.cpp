// Storage.cpp — the choice of database by the --database text.
#include "Storage.h"

#include "SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> openStorage(const std::string& spec, std::string& error) {
    if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0) {
        error = "this server was built without PostgreSQL";
        return nullptr;
    }
    return SqliteStorage::open(spec, error);
}

}  // namespace server
