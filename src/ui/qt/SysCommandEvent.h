#pragma once
// A system command (a window-menu command such as move or close) sent to the
// main dialog, carrying the command identifier and its second parameter.

#include <QEvent>
#include <cstdint>

namespace ombrel {

// Identifiers of the standard commands the main dialog carries out itself.
constexpr unsigned kScMinimize = 0xF020;
constexpr unsigned kScClose = 0xF060;
constexpr unsigned kScRestore = 0xF120;

class SysCommandEvent final : public QEvent {
public:
    SysCommandEvent(unsigned id, intptr_t lParam) : QEvent(eventType()), id_(id), lParam_(lParam) {}

    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    unsigned id() const { return id_; }
    intptr_t lParam() const { return lParam_; }

private:
    unsigned id_;
    intptr_t lParam_;
};

}  // namespace ombrel
