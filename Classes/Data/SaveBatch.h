#pragma once
// Key-value writes that belong together reach the device in one flush: while a batch is
// open, the savers' flushes are held, and the outermost batch flushes once as it closes.
// Main thread only.

class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

    // What the savers call instead of flushing the store: flushes now unless a batch is open.
    static void flush();

private:
    static int open_;
};
