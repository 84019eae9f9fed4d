// Storage.cpp — the choice of database by the --database text.
#include "Storage.h"

#include "PostgresStorage.h"
#include "SqliteStorage.h"

namespace server {

void rankBoardRows(std::vector<BoardEntry>& rows, long long above, long long skip) {
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = i == 0                               ? above + 1
                       : rows[i].score == rows[i - 1].score ? rows[i - 1].rank
                                                            : skip + static_cast<long long>(i) + 1;
}

std::unique_ptr<Storage> openStorage(const std::string& address, int connections, std::string& error) {
    if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0)
        return PostgresStorage::open(address, connections, error);
    return SqliteStorage::open(address, error);
}

}  // namespace server
