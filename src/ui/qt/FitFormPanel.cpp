/*
 * Reads and sets the form panel's widgets, which it finds by identifier in a dialog already built
 * and does not own. read() gathers the choices and numbers into one Reading and stops at the first
 * problem, checking the numbers before it works out a KB range. Each preset entry carries the
 * preset's name as item data, which ties the list to res::kSizePresets whatever language is
 * displayed. The methods that change the list block its signals while they do so.
 */
#include "ui/qt/FitFormPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cstdint>

#include "workflow/FormSize.h"
#include "res/ResourceIds.h"
#include "resample/ResampleMethod.h"
#include "text/MessageText.h"
#include "ui/qt/DialogBuilder.h"
#include "ui/qt/IntegerText.h"

namespace ombrel {
namespace {

// A box's number: nothing for an empty box, 0 for one that holds no whole
// number above 0.
std::optional<int32_t> positiveNumber(const QLineEdit* box) {
    if (box->text().trimmed().isEmpty()) return std::nullopt;
    const std::optional<int32_t> value = parseDialogInteger(box->text());
    // 0 can mark a bad entry because a valid one is above 0: "12" gives 12, "-5" gives 0.
    return value && *value > 0 ? *value : 0;
}

// A KB box's number: as any box takes it, or as forms write a size ("50 KB",
// "50k"), the way --kb takes it.
std::optional<int32_t> kbNumber(const QLineEdit* box) {
    const std::optional<int32_t> plain = positiveNumber(box);
    // An empty optional also differs from 0, so a blank box returns here and only entries that
    // failed as plain numbers are tried as written sizes.
    if (plain != 0) return plain;
    const std::optional<int64_t> written = parseKbNumber(box->text().toStdString());
    // The parsed value has 64 bits; 3000000000 becomes 0, a bad entry, instead of wrapping when
    // narrowed.
    return written && *written > 0 && *written <= INT32_MAX ? static_cast<int32_t>(*written) : 0;
}

}  // namespace

FitFormPanel::FitFormPanel(const BuiltDialog& built)
    : presets_(qobject_cast<QComboBox*>(built.control(res::kPresetList))),
      kbMin_(qobject_cast<QLineEdit*>(built.control(res::kKbMinBox))),
      kbMax_(qobject_cast<QLineEdit*>(built.control(res::kKbMaxBox))),
      dpi_(qobject_cast<QLineEdit*>(built.control(res::kDpiBox))),
      stretch_(qobject_cast<QRadioButton*>(built.control(res::kStretchChoice))),
      crop_(qobject_cast<QRadioButton*>(built.control(res::kCropChoice))),
      smooth_(qobject_cast<QRadioButton*>(built.control(res::kSmoothChoice))),
      bilinear_(qobject_cast<QRadioButton*>(built.control(res::kBilinearChoice))) {
    stretch_->setChecked(true);
    smooth_->setChecked(true);
}

void FitFormPanel::setLanguage(Language language) {
    const QSignalBlocker quiet(presets_);
    // A list not yet filled has index -1, which becomes 0, the custom entry. Keeping the index is
    // enough because the entries come in the same order in every language.
    const int chosen = std::max(presets_->currentIndex(), 0);
    presets_->clear();
    presets_->addItem(QString::fromStdString(renderMessage({MessageId::kPresetCustom}, language)));
    for (size_t i = 0; i < res::kSizePresets.count; ++i) {
        const res::SizePreset& preset = res::kSizePresets.entries[i];
        Message item{MessageId::kPresetChoice};
        item.text = preset.name;
        item.number = preset.width;
        item.number2 = preset.height;
        presets_->addItem(QString::fromStdString(renderMessage(item, language)), QString::fromUtf8(preset.name));
        Message tip{MessageId::kPresetSize};
        tip.text = preset.millimetres;
        tip.number = preset.dotsPerInch;
        presets_->setItemData(presets_->count() - 1, QString::fromStdString(renderMessage(tip, language)),
                              Qt::ToolTipRole);
    }
    presets_->setCurrentIndex(chosen);
    smooth_->setToolTip(QString::fromStdString(renderMessage({MessageId::kSmoothChoiceTip}, language)));
    bilinear_->setToolTip(QString::fromStdString(renderMessage({MessageId::kBilinearChoiceTip}, language)));
}

FitFormPanel::Reading FitFormPanel::read() const {
    Reading reading;
    reading.fit.fit = cropChosen() ? FitMode::kCrop : FitMode::kStretch;
    reading.fit.method = bilinearChosen() ? kResampleBilinear : kResampleSmooth;
    const std::optional<int32_t> least = kbNumber(kbMin_), most = kbNumber(kbMax_), dpi = positiveNumber(dpi_);
    // A blank box is an empty optional, not 0, and passes. On this return and the next one, fit
    // and method are already set but range and density are not, so `problem` has to be looked at
    // first.
    if (least == 0 || most == 0 || dpi == 0) {
        reading.problem = Message{MessageId::kFormNumbersInvalid};
        return reading;
    }
    const std::optional<int64_t> leastKb = least, mostKb = most;
    const KbBounds bounds = rangeOfKbBounds(leastKb, mostKb);
    if (bounds.refused) {
        reading.problem = Message{MessageId::kKbRangeEmpty};
        return reading;
    }
    if (bounds.range) {
        reading.fit.range = bounds.range->bytes;
        // A notice does not stop the reading, unlike a problem.
        reading.notice = oneReadingNotice(*bounds.range, kbText(leastKb, mostKb) + " KB");
    }
    reading.fit.dotsPerInch = dpi.value_or(0);
    return reading;
}

bool FitFormPanel::cropChosen() const { return crop_->isChecked(); }

// Checks the wanted button rather than unchecking the other, because an exclusive radio button
// that is checked cannot be unchecked by itself.
void FitFormPanel::chooseCrop(bool crop) { (crop ? crop_ : stretch_)->setChecked(true); }

bool FitFormPanel::bilinearChosen() const { return bilinear_->isChecked(); }

void FitFormPanel::chooseBilinear(bool bilinear) { (bilinear ? bilinear_ : smooth_)->setChecked(true); }

const res::SizePreset* FitFormPanel::chosenPreset() const {
    return res::sizePresetNamed(presets_->currentData().toString().toStdString());
}

void FitFormPanel::choosePreset(const QString& name) {
    const QSignalBlocker quiet(presets_);
    // findData gives -1 for a name not in the list, and max turns that into the custom entry at 0.
    presets_->setCurrentIndex(std::max(presets_->findData(name), 0));
}

void FitFormPanel::showDensityOf(const res::SizePreset& preset) { dpi_->setText(QString::number(preset.dotsPerInch)); }

void FitFormPanel::followTypedSize(int32_t width, int32_t height) {
    const res::SizePreset* preset = chosenPreset();
    // Only ever moves the list back to custom: with a preset of 295 by 413 chosen, a typed width
    // of 300 drops it, while typing 295 again does not bring it back.
    if (preset && (preset->width != width || preset->height != height)) choosePreset(QString());
}

}  // namespace ombrel
