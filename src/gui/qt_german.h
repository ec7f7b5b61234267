// Qt's own texts in German: the standard buttons of the boxes ("Ja", "Nein", "Abbrechen") and the
// labels of the file dialogs, since the program speaks German whatever the user's locale.
#pragma once

namespace vmk::gui {

// Installs Qt's German translation (qtbase_de from Qt's translations folder) into the running
// application, once per application. False when there is no application or the translation is not
// installed; Qt then keeps its English texts.
bool UseGermanQtTexts();

}  // namespace vmk::gui
