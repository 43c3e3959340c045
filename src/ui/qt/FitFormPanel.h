#pragma once
// The fit-a-form panel's controls (template 104): the preset list, the KB
// range, the DPI, the choice of stretch or crop and that of the reduction,
// smooth or the original's bilinear sampling. It turns what they hold
// into the dialog's FormFit, fills the list from the presets table, and
// keeps the list's choice true to the size typed.

#include <QString>
#include <optional>

#include "res/SizePresets.h"
#include "text/Message.h"
#include "ui/FormFit.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ombrel {

struct BuiltDialog;

class FitFormPanel {
public:
    explicit FitFormPanel(const BuiltDialog& built);

    // The list's items in the language; the choice stays.
    void setLanguage(Language language);

    // The settings the panel holds, or what is wrong with them: a box that
    // holds something other than a whole number above 0, or a minimum above
    // the maximum. Empty boxes set nothing.
    struct Reading {
        FormFit fit;
        std::optional<Message> problem;
        // Told before converting: the range holds for one reading of a KB
        // only (workflow/FormSize.h).
        std::optional<Message> notice;
    };
    Reading read() const;

    bool cropChosen() const;
    void chooseCrop(bool crop);
    // The reduction a form's Convert uses: smooth unless bilinear is chosen.
    bool bilinearChosen() const;
    void chooseBilinear(bool bilinear);

    // The preset chosen; null for the size as typed.
    const res::SizePreset* chosenPreset() const;
    // Chooses the preset of that name; any other name chooses the typed size.
    void choosePreset(const QString& name);
    // Shows the preset's DPI in the DPI box.
    void showDensityOf(const res::SizePreset& preset);
    // A size typed that is not the chosen preset's makes the choice "custom".
    void followTypedSize(int32_t width, int32_t height);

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
