#pragma once

namespace qvtest {

// Registers the sibling records, the library's records and the test record,
// once per test process.
void registerAll();

}  // namespace qvtest
