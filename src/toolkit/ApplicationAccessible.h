#pragma once

#include <QAccessibleObject>

// The program as screen readers see it: Qt's own, plus each pop-up window that is open and
// names the program as its parent (the editor's pop-up menu). Qt leaves pop-ups out of the
// program's children although they name it as their parent, so a screen reader walking down
// from the program never finds the open menu.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    // Takes the program's place for screen readers from now on.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QList<QAccessibleInterface *> openPopups() const;
};
