// vessamine_synth: renders the committed effect records and music patterns to WAV files.
//
//   vessamine_synth --effects RECORDS.json --music PATTERN.json... --out DIR
//                   [--manifest FILE] [--report]
//
// Writes <AssetClass>.wav for each record and track into DIR, the hash of each file into
// FILE (one "name.wav hash" line each, sorted), and says how long it took. --report adds a
// peak and RMS line per sound.
#include "MusicReader.h"
#include "MusicRenderer.h"
#include "RecordReader.h"
#include "SignalStats.h"
#include "SoundRenderer.h"
#include "SynthJob.h"
#include "WavFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

// Settings from the command line. An empty manifest means none is written, and an empty music list
// means only effects are rendered.
struct Options {
    std::string effects, out, manifest;
    std::vector<std::string> music;
    bool report = false;
};

Options parseOptions(int argc, char** argv) {
    Options o;
    // Non-null once --music has been seen, so that bare arguments are taken as pattern paths until
    // an option with a value resets it.
    std::vector<std::string>* list = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves i past it, so the loop does not
        // see it again. It also closes an open --music list: in "--music a.json --out dir b.json",
        // b.json is rejected as unknown.
        auto value = [&]() {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            list = nullptr;
            return std::string(argv[++i]);
        };
        if (a == "--effects")
            o.effects = value();
        else if (a == "--out")
            o.out = value();
        else if (a == "--manifest")
            o.manifest = value();
        else if (a == "--report")
            o.report = true;
        else if (a == "--music")
            list = &o.music;
        else if (list && a.rfind("--", 0) != 0)
            list->push_back(a);
        else
            throw std::runtime_error("unknown argument " + a);
    }
    if (o.effects.empty() || o.out.empty()) throw std::runtime_error("needs --effects and --out");
    return o;
}

// Every record and track is independent of the others, so they render side by side.
void renderAll(std::vector<std::function<std::vector<int16_t>()>>& work,
               std::vector<SynthJob>& jobs) {
    // Shared by the workers to hand out indices. Each index goes to one thread, so the writes to
    // jobs[i] need no lock as long as neither vector is resized meanwhile.
    std::atomic<size_t> nextJob{0};
    auto worker = [&]() {
        // The increment comes before the bounds test, so each worker stops on an index past the
        // end. With 3 jobs and 2 workers the counter finishes at 5.
        for (size_t i; (i = nextJob++) < jobs.size();)
            jobs[i].samples = work[i]();
    };
    // hardware_concurrency may return 0 when the count is unknown; the lower bound still gives one
    // worker.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back(worker);
    // The workers hold references to this function's locals, so they must all finish before it
    // returns.
    for (auto& t : threads)
        t.join();
}

void writeAll(const Options& o, const std::vector<SynthJob>& jobs) {
    std::filesystem::create_directories(o.out);
    std::vector<std::string> lines;
    std::set<std::string> files;
    for (const SynthJob& job : jobs) {
        const std::string file = job.asset + ".wav";
        // Checked before writing, so a repeated asset name cannot overwrite the earlier sound.
        // Files already written stay in the folder.
        if (!files.insert(file).second) throw std::runtime_error(file + " is rendered twice");
        if (!WavFile::write(o.out + "/" + file, job.samples))
            throw std::runtime_error(o.out + "/" + file + ": cannot write");
        // Sixteen hex digits, zero-padded, plus the terminating null.
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx",
                      (unsigned long long)WavFile::hash(WavFile::encode(job.samples)));
        lines.push_back(file + " " + hash);
    }
    if (o.manifest.empty()) return;
    // Sorting makes the manifest independent of the order in which records and tracks were given.
    std::sort(lines.begin(), lines.end());
    std::ofstream manifest(o.manifest, std::ios::trunc);
    for (const auto& line : lines)
        manifest << line << "\n";
    // A failed open also leaves the stream in a failed state, so it is caught here too.
    if (!manifest) throw std::runtime_error(o.manifest + ": cannot write");
}

void report(const std::vector<SynthJob>& jobs) {
    std::printf("%-34s %-20s %8s %8s %8s %8s\n", "file", "name", "seconds", "peak dB", "rms dB",
                "loud dB");
    // The length follows from the fixed sample rate: 22050 samples print as 0.500 seconds.
    for (const SynthJob& j : jobs)
        std::printf("%-34s %-20s %8.3f %8.2f %8.2f %8.2f\n", (j.asset + ".wav").c_str(),
                    j.name.c_str(), double(j.samples.size()) / 44100.0,
                    SignalStats::peakDb(j.samples), SignalStats::rmsDb(j.samples),
                    SignalStats::loudestRmsDb(j.samples));
}

} // namespace

int main(int argc, char** argv) {
    try {
        const auto started = std::chrono::steady_clock::now();
        const Options o = parseOptions(argc, argv);
        std::vector<SynthJob> jobs;
        std::vector<std::function<std::vector<int16_t>()>> work;
        for (SoundRecord& r : RecordReader::load(o.effects)) {
            // jobs and work grow in step, because renderAll stores the result of work[i] in
            // jobs[i]. The samples stay empty until then.
            jobs.push_back({r.asset, r.name, {}});
            // Captured by value, since rendering starts only after this loop and its record are
            // gone.
            work.push_back([r]() { return SoundRenderer::render(r); });
        }
        for (const std::string& path : o.music) {
            MusicPattern p = MusicReader::load(path);
            jobs.push_back({p.asset, p.name, {}});
            work.push_back([p]() { return MusicRenderer::render(p); });
        }
        renderAll(work, jobs);
        writeAll(o, jobs);
        if (o.report) report(jobs);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        std::printf("vessamine_synth: %zu sounds rendered into %s in %.0f ms\n", jobs.size(),
                    o.out.c_str(), ms);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vessamine_synth: %s\n", e.what());
        return 1;
    }
}
