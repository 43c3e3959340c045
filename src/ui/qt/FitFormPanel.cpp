#include "ui/qt/FitFormPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "res/ResourceIds.h"
#include "ui/qt/DialogBuilder.h"

namespace ombrel {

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

bool FitFormPanel::bilinearChosen() const { return bilinear_->isChecked(); }

void FitFormPanel::chooseBilinear(bool bilinear) { (bilinear ? bilinear_ : smooth_)->setChecked(true); }

bool FitFormPanel::cropChosen() const { return crop_->isChecked(); }

void FitFormPanel::chooseCrop(bool crop) { (crop ? crop_ : stretch_)->setChecked(true); }

void FitFormPanel::choosePreset(const QString& name) {
    presets_->setCurrentIndex(std::max(presets_->findData(name), 0));
}

const res::SizePreset* FitFormPanel::chosenPreset() const {
    return res::sizePresetNamed(presets_->currentData().toString().toStdString());
}

}  // namespace ombrel
