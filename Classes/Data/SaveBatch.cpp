/*
 * A count of open batches gates flushes: requests made meanwhile are dropped, and the last
 * destructor flushes.
 */
#include "Data/SaveBatch.h"

#include "engine/io/KeyValueStore.h"

int SaveBatch::open_ = 0;

SaveBatch::SaveBatch() { ++open_; }

SaveBatch::~SaveBatch() {
    if (--open_ == 0) eng::KeyValueStore::instance().flush();
}

void SaveBatch::flush() {
    if (open_ == 0) eng::KeyValueStore::instance().flush();
}
