#pragma once

#include <QObject>

// Makes every button and row of the app act on the keyboard's Return and Enter keys and on
// a screen reader's "press" action, as it does on Space and a tap. Qt Quick's controls take
// only Space, and answer the press action without acting. Installed once per application,
// before its windows are made.
class ControlActivation : public QObject
{
    Q_OBJECT

public:
    static void install();

    // Activates `control` as a tap would, when it is an enabled button or row; says whether
    // it was one.
    static bool activate(QObject *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // A screen reader pressed the control whose accessibility object sent this.
    void pressRequested();

private:
    using QObject::QObject;
};
