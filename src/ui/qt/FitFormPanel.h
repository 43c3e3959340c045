#pragma once
// The fit-a-form panel's controls (template 104): the preset list, the KB
// range, the DPI, the choice of stretch or crop and that of the reduction
// (smooth, or the original's bilinear sampling). Its rules are the
// window's (ui/FormPanel.h, ui/WindowLogic.h); the platform exchanges its
// fields with these controls.

#include <QString>

#include "res/SizePresets.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ombrel {

struct BuiltDialog;

class FitFormPanel {
public:
    explicit FitFormPanel(const BuiltDialog& built);

    bool cropChosen() const;
    void chooseCrop(bool crop);
    // The reduction a form's Convert uses: smooth unless bilinear is chosen.
    bool bilinearChosen() const;
    void chooseBilinear(bool bilinear);
    // The preset chosen; null for the size as typed.
    const res::SizePreset* chosenPreset() const;
    // Chooses the preset of that name; any other name chooses the typed size.
    void choosePreset(const QString& name);

    QComboBox* presetList() const { return presets_; }
    QLineEdit* kbMinBox() const { return kbMin_; }
    QLineEdit* kbMaxBox() const { return kbMax_; }
    QLineEdit* dpiBox() const { return dpi_; }
    QRadioButton* cropChoice() const { return crop_; }
    QRadioButton* stretchChoice() const { return stretch_; }
    QRadioButton* smoothChoice() const { return smooth_; }
    QRadioButton* bilinearChoice() const { return bilinear_; }

private:
    QComboBox* presets_;
    QLineEdit* kbMin_;
    QLineEdit* kbMax_;
    QLineEdit* dpi_;
    QRadioButton* stretch_;
    QRadioButton* crop_;
    QRadioButton* smooth_;
    QRadioButton* bilinear_;
};

}  // namespace ombrel
