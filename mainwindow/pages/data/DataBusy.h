#pragma once
// Marks the Data page busy for one scope (long work under StatementProgress).

struct DataBusy {
    explicit DataBusy(bool& flag) : f(flag) { f = true; }
    ~DataBusy() { f = false; }
    DataBusy(const DataBusy&) = delete;
    DataBusy& operator=(const DataBusy&) = delete;
    bool& f;
};
