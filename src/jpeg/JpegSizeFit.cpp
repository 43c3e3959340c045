#include "jpeg/JpegSizeFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

}  // namespace

QualitySearch searchQuality(int64_t most, const std::function<std::optional<int64_t>(int quality)>& sizeAt) {
    // After this many guesses the search only halves: a guess that keeps
    // landing next to the same end would otherwise creep.
    constexpr int kGuesses = 6;
    QualitySearch search;
    // The bracket: `fitting` is an encoded quality that fits, or 0 before
    // any has; `tooLarge` an encoded one that does not, or 101 before any
    // has. Every probe lies strictly inside, so when the ends are neighbours
    // the lower one fits and the one above it does not (or is past 100),
    // whatever the sizes did elsewhere: that last step down to a neighbour
    // pair is what makes the result exact.
    int fitting = 0, tooLarge = 101;
    std::vector<Probe> probes;
    std::optional<Probe> atFitting, atTooLarge;
    const double goal = std::log2(static_cast<double>(most));
    while (tooLarge - fitting > 1) {
        std::optional<int> guess;
        if (search.encodes < kGuesses)
            guess = guessQuality(probes, atFitting ? &*atFitting : nullptr, atTooLarge ? &*atTooLarge : nullptr,
                                 goal);
        const int q = std::clamp(guess.value_or(fitting + (tooLarge - fitting) / 2), fitting + 1, tooLarge - 1);
        ++search.encodes;
        const std::optional<int64_t> size = sizeAt(q);
        if (!size) {
            search.failed = true;
            return search;
        }
        const Probe probe{q, logScaleOf(q), std::log2(static_cast<double>(std::max<int64_t>(*size, 1)))};
        probes.push_back(probe);
        if (*size <= most) {
            fitting = q;
            atFitting = probe;
        } else {
            tooLarge = q;
            atTooLarge = probe;
        }
    }
    search.quality = fitting;
    return search;
}

FittedJpeg fitJpegToRange(CDib& picture, const ByteRange& range, int dotsPerInch) {
    FittedJpeg fitted;
    std::vector<uint8_t> lastFitting;  // the file of the highest quality that fitted so far
    int64_t sizeAtWorst = 0;
    const QualitySearch search = searchQuality(range.most, [&](int q) -> std::optional<int64_t> {
        EncodedJpeg encoded = encodeJpeg(picture, fittingSettings(q, dotsPerInch));
        if (encoded.status != EncodeStatus::kDone) {
            fitted.encodeStatus = encoded.status;
            return std::nullopt;
        }
        const int64_t size = static_cast<int64_t>(encoded.bytes.size());
        if (q == 1) sizeAtWorst = size;
        // The bracket's lower end only ever moves up, to a quality that
        // fits, so the last file that fitted is the one chosen.
        if (size <= range.most) lastFitting = std::move(encoded.bytes);
        return size;
    });
    fitted.encodes = search.encodes;
    if (search.failed) {
        fitted.status = FitStatus::kEncodeFailed;
        return fitted;
    }
    if (search.quality == 0) {
        fitted.status = FitStatus::kCannotFit;
        fitted.smallestBytes = sizeAtWorst;
        return fitted;
    }
    fitted.quality = search.quality;
    fitted.bytes = std::move(lastFitting);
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
