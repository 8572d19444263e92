#pragma once

#include <QFont>

#include <QSize>
#include <QString>
#include <functional>

class PictureButton;
class QFrame;
class QKeySequence;
class QLabel;
class QPixmap;
class QLineEdit;
class QPushButton;
class QScreen;
class QScrollArea;
class QWidget;

// Small builders for the controls every window makes the same way.
namespace Widgets {

// Login, change-password and secondary windows: a fixed border and no
// title-bar buttons, asked of the window manager as a dialog's. Where one
// shows a close button anyway (or Alt+F4 is pressed) the window's close
// handling does what its own close command does.
inline constexpr Qt::WindowFlags FixedWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

QFont font(QStringView family, int pointSize, bool bold = false);
QLabel* label(QWidget* parent, const char* name, const QString& text);
QLabel* hiddenLabel(QWidget* parent, const char* name, const QString& text = {});
QPushButton* button(QWidget* parent, const char* name, const QString& text);
// A masked edit in bold Verdana 14.
QLineEdit* passwordEdit(QWidget* parent, const char* name);
// The edit on a yellow rectangle (named frameName) that shows only while the
// edit has the focus; returns the holder to put in a layout. With glow the
// rectangle's border shades from yellow to white, a glow around the field.
QWidget* focusFrame(QWidget* parent, const char* frameName, QWidget* edit, bool glow = false);
// After every change the user makes, the edit holds filter(its text), a
// filter that trims and changes case; the cursor keeps its place among the
// characters that are left. A text set by the program is left as it is.
void keepFiltered(QLineEdit* edit, std::function<QString(const QString&)> filter);
// The edit holds one line whatever enters it, typed, pasted, dropped or
// set by the program: each line break, tab or other control character
// becomes one blank, before anyone sees the text. When the user leaves it,
// a long text shows its start again.
void singleLine(QLineEdit* edit);
// Puts a stored text into an edit whole, shown from its first character.
// An edit whose usual maximum length is shorter than the text takes the
// text's length for as long as it holds it: showing a value must never cut
// it, or the cut value would be written back.
void showStored(QLineEdit* edit, const QString& text, int maxLength);
// An SVG asset drawn at a logical size for a device pixel ratio: the pixmap
// has size * ratio pixels and that ratio, so it shows sharp at its size.
QPixmap svgPicture(const QString& asset, QSize size, qreal devicePixelRatio);
// The same cut to a circle, as the photographs of the start screen are.
QPixmap roundPicture(const QString& asset, int diameter, qreal devicePixelRatio);
// Puts the page of a screen in a scroll area that fills the window, the
// page placed by alignment when narrower. On a screen smaller than the page
// (a small laptop at 150 %) the window still fits the screen and the page
// scrolls, following the focus; nothing is cut off out of reach.
QScrollArea* scrollablePage(QWidget* window, QWidget* page, Qt::Alignment alignment = {});
// The part of a window that scrolls where the screen is too small (its
// fields, its pictures), so that the commands around it stay in view. Where
// there is room it takes its content's whole size and shows no bars; it
// brings the control with the focus into view. To be put in a layout.
QScrollArea* scrollingPart(QWidget* content, const char* name, Qt::Alignment alignment = {});
// The steel-blue to white background of the screens and some dialogs.
void setGradientBackground(QWidget* window);
// A white box with rounded corners, to frame a group of controls.
QFrame* whiteBox(QWidget* parent, const char* name, int radius);
// The heading of a small window: a white box with an icon and a large title.
QFrame* iconHeading(QWidget* parent, const char* name, const QString& asset, const QString& text,
                    int pointSize);
// The page on which a fixed-size dialog of the designed size is built. Where
// the screen has room the dialog is that size and the page fills it; on a
// smaller screen (a small laptop at 150 %) the dialog takes what the screen
// allows and the page scrolls in it, so no control ends up off the screen.
// A page that shrinks is given the smaller size instead: its layout lets a
// part of it (a list, a grid, a scrolling part) take the loss, and its
// commands stay in view.
QWidget* dialogPage(QWidget* dialog, QSize designed, bool shrinks = false);
// Escape, pressed alone anywhere in the window and left unused by the
// control that has the focus, closes the window as its own close command does.
void closeOnEscape(QWidget* window);
// A key that runs a command of the window from anywhere in it, exactly as a
// click on the command does. The command's tooltip names the key.
void commandKey(QWidget* window, PictureButton* command, const QKeySequence& keys);
// The commands both editors share, and the keys Windows users expect for
// them: Ctrl+N new, Ctrl+S save, Ctrl+D duplicate, Ctrl+F find, Ctrl+P
// print, Ctrl+E export, Alt+Home, Alt+PgUp, Alt+PgDn and Alt+End first,
// previous, next and last, F1 help. None is a key of a field or of a
// typing filter. A command the editor does not have stays null.
struct EditorCommands
{
    PictureButton* nuovo = nullptr;
    PictureButton* salva = nullptr;
    PictureButton* duplica = nullptr;
    PictureButton* trova = nullptr;
    PictureButton* stampa = nullptr;
    PictureButton* esporta = nullptr;
    PictureButton* primo = nullptr;
    PictureButton* indietro = nullptr;
    PictureButton* avanti = nullptr;
    PictureButton* ultimo = nullptr;
    PictureButton* guida = nullptr;
};
void editorKeys(QWidget* window, const EditorCommands& commands);
// Places the window centred on the screen.
void centreOnScreen(QWidget* window, const QScreen* screen);
// The padlock picture of the two password windows with its heading and text.
QWidget* padlockPicture(QWidget* parent, const QString& heading, const QString& text);

} // namespace Widgets
