// SPDX-License-Identifier: GPL-3.0-or-later

// Runs a fuzz target without libFuzzer: every seed of a corpus folder as it
// is, then a fixed number of inputs made from the seeds by seeded random
// mutations (bytes flipped, inserted, removed or copied, and two seeds
// spliced), so a run is the same every time and ends in bounded time.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void run(const QByteArray& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()),
                           size_t(input.size()));
}

QByteArray mutate(QByteArray input, const std::vector<QByteArray>& seeds, std::mt19937& random)
{
    // Bytes that matter to the parsers, more often than chance gives them.
    static const QByteArray interesting = QByteArrayLiteral(" =\"\\\n\r#-+.e0123456789:");
    const int steps = 1 + int(random() % 8);
    for (int step = 0; step < steps; ++step) {
        const auto at = [&] { return input.isEmpty() ? 0 : qsizetype(random() % input.size()); };
        const char byte =
            random() % 2 ? interesting[qsizetype(random() % interesting.size())] : char(random());
        switch (random() % 6) {
        case 0:
            if (!input.isEmpty())
                input[at()] = byte;
            break;
        case 1: input.insert(at(), byte); break;
        case 2:
            if (!input.isEmpty())
                input.remove(at(), 1 + qsizetype(random() % 4));
            break;
        case 3:
            if (!input.isEmpty()) {
                const qsizetype from = at();
                input.insert(at(), input.mid(from, 1 + qsizetype(random() % 16)));
            }
            break;
        case 4: {
            const QByteArray& other = seeds[random() % seeds.size()];
            input = input.left(at()) +
                    other.mid(other.isEmpty() ? 0 : qsizetype(random() % other.size()));
            break;
        }
        default:
            if (!input.isEmpty()) {
                // The bit is drawn before the place, as in a compound
                // assignment, so that a seed makes the same mutations.
                const char bit = char(1u << (random() % 8));
                const qsizetype i = at();
                input[i] = char(input[i] ^ bit);
            }
            break;
        }
    }
    return input.left(4096);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER INPUTS\n", argv[0]);
        return 2;
    }
    std::vector<QByteArray> seeds;
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        QFile file(corpus.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.readAll());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    const long inputs = std::strtol(argv[2], nullptr, 10);
    for (const QByteArray& seed : seeds)
        run(seed);
    std::mt19937 random(20261218);
    for (long i = 0; i < inputs; ++i)
        run(mutate(seeds[size_t(i) % seeds.size()], seeds, random));
    std::printf("%zu seeds and %ld mutated inputs: no fault\n", seeds.size(), inputs);
    return 0;
}
