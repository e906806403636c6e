// SPDX-License-Identifier: GPL-3.0-or-later

// Real playback with the real clock and timer for five seconds: how far the
// position ever is from speed × elapsed, and how regular the steps are.
#include "bench/Scripts.h"
#include "platform/system/Clock.h"
#include "platform/widgets/ScrollView.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Drives a launched prompter and samples it from the playback timer while the event loop runs.
// Sorting, error arithmetic and printing wait until the loop has ended, so they cannot delay the
// steps being timed.
int main(int argc, char** argv)
{
    // Declared first, so destroyed last: the temporary home outlives both the application and the
    // controller.
    const auto home = bench::isolate();
    QApplication application(argc, argv);

    const auto app = bench::launchWithScript(bench::demoScript(4900));
    const double startPosition = app->playback().scrollView()->visibleRect().y();
    const double start = platform::mediaTime();
    app->playback().toggle();

    struct Sample {
        double time, position;
    };
    std::vector<Sample> samples;
    // Five seconds at about 60 steps a second give some 300 samples, so the vector need not
    // reallocate during the run.
    samples.reserve(400);
    // Connected after the step itself, so it sees each step's result.
    QObject::connect(app->playback().timer(), &QTimer::timeout, [&] {
        samples.push_back({platform::mediaTime(), app->playback().scrollView()->visibleRect().y()});
    });
    QTimer::singleShot(5000, &application, &QCoreApplication::quit);
    application.exec();

    double largestError = 0;
    std::vector<double> intervals;
    for (size_t i = 0; i < samples.size(); ++i) {
        // From position 0 at 40 points/s, a sample 1.5 s after the start should be at 60. The
        // speed is read after the run, so it must not change during it.
        const double ideal = startPosition + app->playback().speed() * (samples[i].time - start);
        largestError = std::max(largestError, std::abs(samples[i].position - ideal));
        if (i > 0)
            intervals.push_back(1000 * (samples[i].time - samples[i - 1].time));
    }
    std::sort(intervals.begin(), intervals.end());
    auto percentile = [&](double p) {
        // The index is truncated: 299 intervals put p99 at int(0.99 × 298) = 295. The empty check
        // also keeps the unsigned size() - 1 from wrapping.
        return intervals.empty() ? 0.0 : intervals[size_t(p * double(intervals.size() - 1))];
    };
    std::printf("steps: %zu in 5 s at %.0f points/s\n", samples.size(), app->playback().speed());
    std::printf("largest position error: %.6f points (one step is %.3f points)\n", largestError,
                app->playback().speed() / 60);
    std::printf("step interval ms: p50 %.3f  p99 %.3f  max %.3f\n", percentile(0.5),
                percentile(0.99), intervals.empty() ? 0.0 : intervals.back());
    return 0;
}
