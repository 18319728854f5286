#include "runtime/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One call's items. Whoever takes an index runs it (or skips it once an item has failed) and
// counts it done, so the caller can wait for the last one however the items were shared.
struct Job {
    Job(size_t count, const std::function<void(size_t)>& work) : count(count), work(work) {}
    // A job that keeps its own work, for a task the caller does not wait on at once.
    explicit Job(std::function<void(size_t)> own) : count(1), owned(std::move(own)), work(owned) {}

    const size_t count;
    const std::function<void(size_t)> owned;
    const std::function<void(size_t)>& work;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr first;
    std::mutex firstLock;
    size_t helpersWanted = 0; // guarded by the pool's lock

    void run() {
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            if (!failed) {
                try {
                    work(i);
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(firstLock);
                    if (!first) first = std::current_exception();
                    failed = true;
                }
            }
            if (done.fetch_add(1) + 1 == count) done.notify_all();
        }
    }
    void waitDone() {
        for (size_t d; (d = done.load()) < count;)
            done.wait(d);
    }
};

// Threads made once and kept: on some machines starting a thread costs more than the work a
// call shares out. A call posts its job for as many helpers as it wants; idle threads join it.
// A call made from a helper runs its own items too, so nesting never waits on itself. The
// pool is never destroyed: its threads sleep through the program's end.
class Pool {
  public:
    static Pool& get() {
        static Pool* pool = new Pool();
        return *pool;
    }

    void post(const std::shared_ptr<Job>& job, size_t helpers) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            job->helpersWanted = helpers;
            jobs_.push_back(job);
            while (started_ < helpers) {
                try {
                    std::thread([this] { serve(); }).detach();
                    ++started_;
                } catch (const std::system_error&) {
                    break; // no more threads to be had: the caller's does the rest
                }
            }
        }
        wake_.notify_all();
    }
    void withdraw(const std::shared_ptr<Job>& job) {
        const std::lock_guard<std::mutex> hold(lock_);
        jobs_.erase(std::remove(jobs_.begin(), jobs_.end(), job), jobs_.end());
    }

  private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> jobs_;
    size_t started_ = 0;

    void serve() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [this] { return !jobs_.empty(); });
                job = jobs_.front();
                if (--job->helpersWanted == 0) jobs_.pop_front();
            }
            job->run();
        }
    }
};

} // namespace

void parallelFor(size_t count, const std::function<void(size_t)>& work, unsigned threads) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t helpers = std::min<size_t>({size_t(threads), size_t(cores), count}) - (count > 0);
    auto job = std::make_shared<Job>(count, work);
    if (helpers > 0) Pool::get().post(job, helpers);
    job->run();
    job->waitDone();
    if (helpers > 0) Pool::get().withdraw(job);
    if (job->first) std::rethrow_exception(job->first);
}

std::future<void> runAside(std::function<void()> task) {
    auto run = std::make_shared<std::packaged_task<void()>>(std::move(task));
    std::future<void> ran = run->get_future();
    if (std::thread::hardware_concurrency() < 2) {
        (*run)();
        return ran;
    }
    Pool::get().post(std::make_shared<Job>([run](size_t) { (*run)(); }), 1);
    return ran;
}
