#pragma once

// Blocks allocated through operator new and not yet freed, in this process.
// robustness_tests replaces the global operator new and delete to count
// them (LiveAllocations.cpp), so a test can see that an outcome, once
// dropped, left nothing behind. Under valgrind its own allocator takes over
// and the count stays 0; memcheck does the leak check there.

namespace qvrobust {

long liveAllocations();

}  // namespace qvrobust
