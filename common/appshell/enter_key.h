#pragma once

class QAbstractButton;
class QLineEdit;

namespace appshell {

// Return or the keypad's Enter in `field` clicks `button`, exactly as a
// mouse click would.
void press_on_enter(QLineEdit &field, QAbstractButton &button);

// Return or the keypad's Enter on the focused `button` clicks it, as Space
// does. A push button outside a dialog otherwise ignores both keys.
void click_on_enter(QAbstractButton &button);

} // namespace appshell
