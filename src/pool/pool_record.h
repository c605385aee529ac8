// The console and record-file output of the library: one line per event.
#ifndef ZURO_POOL_POOL_RECORD_H
#define ZURO_POOL_POOL_RECORD_H

#include <string>

namespace zuro::pool {

// Prints "<local time> <text>" on standard output and appends it to the record file
// (pool.recordFile; an empty value keeps no file). Safe from any thread; lines never mix.
void record_line(const std::string& text);
// The same, but only into the record file when show_on_console is false.
void record_line(const std::string& text, bool show_on_console);

}  // namespace zuro::pool

#endif  // ZURO_POOL_POOL_RECORD_H
