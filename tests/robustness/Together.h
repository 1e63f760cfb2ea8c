#pragma once

// Running the same work on several threads at once, and collecting what
// went wrong on any of them.

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvrobust {

// How many checks failed on all threads, and the first one.
class Failures {
public:
    void add(const std::string& what) {
        if (m_count.fetch_add(1) != 0) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_first = what;
    }
    int count() const { return m_count.load(); }
    std::string first() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_first;
    }

private:
    std::atomic<int> m_count{0};
    std::mutex m_mutex;
    std::string m_first;
};

// work(t) for t = 0 .. threads - 1, each on its own thread. All threads
// start together, so their work overlaps; an exception counts as a failure.
inline void runTogether(int threads, Failures& failures, const std::function<void(int)>& work) {
    std::atomic<int> waiting{threads};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            try {
                work(t);
            } catch (const std::exception& e) {
                failures.add(std::string("threw: ") + e.what());
            }
        });
    for (std::thread& t : running) t.join();
}

}  // namespace qvrobust
