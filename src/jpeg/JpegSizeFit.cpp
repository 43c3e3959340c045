#include "jpeg/JpegSizeFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "image/Dib.h"
#include "image/ParallelTasks.h"
#include "jpeg/JpegPadding.h"

namespace ombrel {

JpegSettings fittingSettings(int quality, int dotsPerInch) {
    JpegSettings settings;
    settings.quality = quality;
    settings.chroma420 = true;
    settings.optimiseHuffman = true;
    settings.progressive = false;
    settings.dotsPerInch = dotsPerInch;
    return settings;
}

namespace {

// libjpeg's quality scale (jpeg_quality_scaling): the percentage of its base
// tables that quality q quantises with. A file's size falls close to
// linearly in the logarithm of the scale, so the search guesses on that
// line. At 100 the scale is 0 and every table entry is clamped to 1, about
// what a scale of 1 % would give.
double logScaleOf(int quality) {
    const double scale = quality < 50 ? 5000.0 / quality : 200.0 - 2.0 * quality;
    return std::log2(std::max(scale, 1.0));
}

double qualityOfLogScale(double logScale) {
    const double scale = std::exp2(logScale);
    return scale >= 100.0 ? 5000.0 / scale : (200.0 - scale) / 2.0;
}

struct Probe {
    int quality;
    double logScale;
    double logSize;
};

// The quality the known sizes point to for a size of 2^goal: on the line
// through the two probes that bracket it, or the two latest, or through the
// one probe with a typical slope; nothing when the sizes do not fall with
// the scale.
std::optional<int> guessQuality(const std::vector<Probe>& probes, const Probe* fitting, const Probe* tooLarge,
                                double goal) {
    // How much log2 size falls per step of log2 scale on photos, for the
    // second guess: between 0.3 near quality 100 and 0.6 lower down.
    constexpr double kTypicalSlope = 0.5;
    if (probes.empty()) return 75;  // libjpeg's own default, in the middle of the line
    const Probe* a = &probes.back();
    double slope = kTypicalSlope;
    if (probes.size() > 1) {
        const Probe* b = &probes[probes.size() - 2];
        if (fitting && tooLarge) {
            a = fitting;
            b = tooLarge;
        }
        slope = (a->logSize - b->logSize) / (b->logScale - a->logScale);
        if (!(slope > 0.0)) return std::nullopt;
    }
    const double logScale = a->logScale + (a->logSize - goal) / slope;
    return static_cast<int>(std::floor(std::clamp(qualityOfLogScale(logScale), 0.0, 101.0)));
}

// The search's state: the bracket and the probes so far. Every search,
// run probe by probe or with probes encoded ahead, takes its steps here,
// so both take the same ones.
class QualityBracket {
public:
    explicit QualityBracket(int64_t most) : most_(most), goal_(std::log2(static_cast<double>(most))) {}

    // The quality to encode next; 0 once the bracket's ends are neighbours.
    int next() const {
        // After this many guesses the search only halves: a guess that keeps
        // landing next to the same end would otherwise creep.
        constexpr int kGuesses = 6;
        if (tooLarge_ - fitting_ <= 1) return 0;
        std::optional<int> guess;
        if (static_cast<int>(probes_.size()) < kGuesses)
            guess = guessQuality(probes_, atFitting_ ? &*atFitting_ : nullptr, atTooLarge_ ? &*atTooLarge_ : nullptr,
                                 goal_);
        return std::clamp(guess.value_or(fitting_ + (tooLarge_ - fitting_) / 2), fitting_ + 1, tooLarge_ - 1);
    }

    void record(int quality, int64_t size) {
        const Probe probe{quality, logScaleOf(quality), std::log2(static_cast<double>(std::max<int64_t>(size, 1)))};
        probes_.push_back(probe);
        if (size <= most_) {
            fitting_ = quality;
            atFitting_ = probe;
        } else {
            tooLarge_ = quality;
            atTooLarge_ = probe;
        }
    }

    // Whether a quality lies strictly inside the bracket: one the search may
    // still probe.
    bool inside(int quality) const { return quality > fitting_ && quality < tooLarge_; }
    int fitting() const { return fitting_; }
    int probes() const { return static_cast<int>(probes_.size()); }

private:
    // The bracket: `fitting_` is an encoded quality that fits, or 0 before
    // any has; `tooLarge_` an encoded one that does not, or 101 before any
    // has. Every probe lies strictly inside, so when the ends are neighbours
    // the lower one fits and the one above it does not (or is past 100),
    // whatever the sizes did elsewhere: that last step down to a neighbour
    // pair is what makes the result exact.
    int64_t most_;
    double goal_;
    int fitting_ = 0;
    int tooLarge_ = 101;
    std::vector<Probe> probes_;
    std::optional<Probe> atFitting_, atTooLarge_;
};

}  // namespace

QualitySearch searchQuality(int64_t most, const std::function<std::optional<int64_t>(int quality)>& sizeAt) {
    QualitySearch search;
    QualityBracket bracket(most);
    for (int q = bracket.next(); q != 0; q = bracket.next()) {
        ++search.encodes;
        const std::optional<int64_t> size = sizeAt(q);
        if (!size) {
            search.failed = true;
            search.failedAt = q;
            return search;
        }
        bracket.record(q, *size);
    }
    search.quality = bracket.fitting();
    return search;
}

QualitySearch searchQualityAhead(int64_t most, int threads,
                                 const std::function<std::optional<int64_t>(int quality)>& sizeAt) {
    if (threads <= 1) return searchQuality(most, sizeAt);
    // What each quality encoded so far came to (index: the quality).
    struct Known {
        bool encoded = false;
        std::optional<int64_t> size;
    };
    std::vector<Known> known(101);
    int encoded = 0;
    QualitySearch search;
    for (;;) {
        // The search's own steps over what is known, up to the first
        // quality not encoded yet.
        QualityBracket bracket(most);
        int q = bracket.next();
        for (; q != 0 && known[static_cast<size_t>(q)].encoded; q = bracket.next()) {
            const std::optional<int64_t>& size = known[static_cast<size_t>(q)].size;
            if (!size) {
                search.failed = true;
                search.failedAt = q;
                search.encodes = bracket.probes() + 1;
                search.speculative = encoded - search.encodes;
                return search;
            }
            bracket.record(q, *size);
        }
        if (q == 0) {
            search.quality = bracket.fitting();
            search.encodes = bracket.probes();
            search.speculative = encoded - search.encodes;
            return search;
        }
        // That quality, and beside it the ones inside the bracket nearest
        // to it: a guess lands close to where the sizes cross the maximum,
        // and the search ends on the neighbours there. The first probe has
        // nothing to go by.
        std::vector<int> batch{q};
        for (int step = 1; bracket.probes() > 0 && static_cast<int>(batch.size()) < threads && step < 100; ++step)
            for (const int near : {q + step, q - step})
                if (static_cast<int>(batch.size()) < threads && bracket.inside(near) &&
                    !known[static_cast<size_t>(near)].encoded)
                    batch.push_back(near);
        runTasks(batch.size(), threads, [&](size_t i) {
            Known& k = known[static_cast<size_t>(batch[i])];
            k.size = sizeAt(batch[i]);
            k.encoded = true;
        });
        encoded += static_cast<int>(batch.size());
    }
}

int firstQualityProbed(int64_t most) { return QualityBracket(most).next(); }

FittedJpeg fitJpegToRange(CDib& picture, const ByteRange& range, int dotsPerInch, int threads,
                          std::optional<EncodedJpeg> first) {
    const int firstQuality = first ? firstQualityProbed(range.most) : 0;
    FittedJpeg fitted;
    // Encodes on several threads read the picture at once, so it is
    // brought to 24 bits before; one that cannot be is left to the encode
    // below to tell.
    if (threads > 1 && picture.IsValid()) picture.ConvertTo24Bit();
    if (!picture.IsValid() || picture.GetBitCount() != 24) threads = 1;
    // What each quality's encode came to (index: the quality): the files
    // that fit, one of which is chosen, the sizes, and why an encode failed.
    // Each is written by the one encode of its quality.
    std::vector<std::vector<uint8_t>> fittingFiles(101);
    std::vector<EncodeStatus> statuses(101, EncodeStatus::kDone);
    std::vector<int64_t> sizes(101, 0);
    // Three at a time: the quality the search needs and its neighbours,
    // where it most often ends. A fourth saves little: over the sizes of
    // the shared photos cut to the three presets (and a 6400 x 4000 one to
    // 1inch), for every maximum from 8 to 120 KB, the search takes 2.65
    // rounds of encodes with three, 2.53 with four, for 5.8 against 7.1
    // encodes (3.64 one by one).
    constexpr int kEncodesAtOnce = 3;
    const int atOnce = std::min(threads, kEncodesAtOnce);
    const QualitySearch search = searchQualityAhead(range.most, atOnce, [&](int q) -> std::optional<int64_t> {
        EncodedJpeg encoded =
            q == firstQuality ? std::move(*first) : encodeJpeg(picture, fittingSettings(q, dotsPerInch));
        const size_t at = static_cast<size_t>(q);
        statuses[at] = encoded.status;
        if (encoded.status != EncodeStatus::kDone) return std::nullopt;
        sizes[at] = static_cast<int64_t>(encoded.bytes.size());
        if (sizes[at] <= range.most) fittingFiles[at] = std::move(encoded.bytes);
        return sizes[at];
    });
    fitted.encodes = search.encodes;
    if (search.failed) {
        fitted.status = FitStatus::kEncodeFailed;
        fitted.encodeStatus = statuses[static_cast<size_t>(search.failedAt)];
        return fitted;
    }
    if (search.quality == 0) {
        fitted.status = FitStatus::kCannotFit;
        fitted.smallestBytes = sizes[1];
        return fitted;
    }
    fitted.bytes = std::move(fittingFiles[static_cast<size_t>(search.quality)]);
    fitted.quality = search.quality;
    const int64_t unpadded = static_cast<int64_t>(fitted.bytes.size());
    if (unpadded < range.least) {
        if (!padJpegTo(fitted.bytes, static_cast<size_t>(range.least))) {
            fitted.status = FitStatus::kEncodeFailed;
            fitted.encodeStatus = EncodeStatus::kFailed;
            fitted.bytes.clear();
            return fitted;
        }
        fitted.paddingBytes = range.least - unpadded;
    }
    fitted.status = FitStatus::kDone;
    return fitted;
}

}  // namespace ombrel
