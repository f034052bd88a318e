#pragma once
// Translation of a whole window's texts through modTranslate::Translate.

class QWidget;

namespace modTranslate {

// Translates the window's title (when includeCaption), then every text of its
// controls in their order: label, button and check box texts, group titles,
// menu and action texts, tab captions and the tool tips of all of them. Texts
// that are empty are left alone; each text is translated once.
void TranslateForm(QWidget *window, bool includeCaption);

} // namespace modTranslate
