// The main window's top bar: main menu, language menu and the window buttons. It is
// the main window's event filter, to follow its maximised state.
#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

class QActionGroup;
class QMenu;
class QPushButton;
class Language;
class lanItem;

class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent);

    // Kept as plain text and read when the about box opens, so a later call shows up the next
    // time.
    void setVersion(const QString& version) { versionText = version; }
    QString version() const { return versionText; }
    // Call after installing another translation; the constructor calls it once for the first
    // texts.
    void retranslate();

    Language* language() const { return lan; }
    // Filled once by the constructor; an item's place in the list equals its index in the language
    // names.
    QList<lanItem*> languageItems() const { return lanItems; }
    QMenu* mainMenu() const { return menu; }
    QAction* settingsAction() const { return setAction; }
    QAction* aboutAction() const { return aboutAct; }
    QAction* searchAction() const { return searchAct; }
    QPushButton* closeWindowButton() const { return closeButton; }

signals:
    void clicked();
    // Carries the language code and its index in the names list. The receiver has to load the
    // translation and call retranslate().
    void curlanCode(QString lan, int index);

public slots:
    void onClicked();
    void menuAbout();
    void onCurLan();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildLanguageMenu();
    void updateMaximize();

    QPushButton* setButton;
    QPushButton* minimizeButton;
    QPushButton* maximizeButton;
    QPushButton* closeButton;
    QMenu* menu;
    QMenu* lanMenu;
    QAction* setAction;
    QAction* aboutAct;
    QAction* searchAct;
    QActionGroup* lanGroup;
    Language* lan;
    QList<lanItem*> lanItems;
    QString versionText;
    // True from a left press that may move the window until the release.
    bool dragging = false;
    // Last pointer position in screen coordinates, meaningful only while dragging.
    QPoint lastPos;
};
