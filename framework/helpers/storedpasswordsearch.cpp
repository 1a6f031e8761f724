#include "framework/helpers/storedpasswordsearch.h"

#include "framework/helpers/storedpassword.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace StoredPassword {

qsizetype firstMatch(const QString &typed, const QList<QByteArray> &stored, int threads)
{
    const qsizetype n = stored.size();
    if (n == 0)
        return -1;
    std::atomic<qsizetype> next{0};
    std::atomic<qsizetype> best{n}; // n: no match yet
    std::exception_ptr failure;
    std::mutex failureLock;

    // Workers take indices in order; an index at or past the best match so far cannot change
    // the answer, so it is skipped. Every index below the final best has been verified.
    auto work = [&] {
        for (;;) {
            const qsizetype i = next.fetch_add(1);
            if (i >= n || i >= best.load())
                return;
            const QByteArray &value = stored.at(i);
            bool matched = false;
            try {
                matched = !value.isEmpty() && StoredPassword::match(typed, value);
            } catch (...) {
                // An unverified value must not read as "no match": the caller gets the failure.
                const std::lock_guard lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                next.store(n);
                return;
            }
            if (!matched)
                continue;
            qsizetype seen = best.load();
            while (i < seen && !best.compare_exchange_weak(seen, i)) {
            }
        }
    };

    unsigned workers = threads > 0 ? unsigned(threads) : std::max(1u, std::thread::hardware_concurrency());
    workers = unsigned(std::min<qsizetype>(workers, n));
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    try {
        for (unsigned w = 1; w < workers; ++w)
            pool.emplace_back(work);
    } catch (const std::system_error &) {
        // Fewer threads than asked for still give the right answer.
    }
    work();
    for (std::thread &t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    const qsizetype found = best.load();
    return found < n ? found : -1;
}

} // namespace StoredPassword
