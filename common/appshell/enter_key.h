#pragma once

class QAbstractButton;
class QLineEdit;

namespace appshell {

// Return or the keypad's Enter in `field` clicks `button`, exactly as a
// mouse click would.
void enter_in_field_clicks(QLineEdit &field, QAbstractButton &button);

// Return or the keypad's Enter on the focused `button` clicks it, as Space
// does. A push button outside a dialog otherwise ignores both keys.
void enter_on_button_clicks(QAbstractButton &button);

} // namespace appshell
