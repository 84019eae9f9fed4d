// ProgressNotice.cpp — the store's "not kept" as a notice on screen.
#include "ProgressNotice.h"

#include "eng/KeyValueStore.h"
#include "eng/Notice.h"

namespace host {

void announceUnkeptProgress() {
    eng::KeyValueStore::setChangesNotKeptHandler([] { eng::postNotice(kProgressNotKeptNotice); });
}

}  // namespace host
