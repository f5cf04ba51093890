#pragma once

#include <QDialog>

class QCheckBox;
class Settings;

// 选项 ▸ 首选项: the switches of the tabs, the session, the help while typing, pair marking
// and folding. "确定" keeps them in the settings, where the window picks them up at once;
// "取消" leaves everything as it was.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    PreferencesDialog(Settings *settings, QWidget *parent);

    QCheckBox *tabBarCheck() const { return m_tabBar; }
    QCheckBox *newTabCheck() const { return m_newTab; }
    QCheckBox *restoreSessionCheck() const { return m_restoreSession; }
    QCheckBox *completionCheck() const { return m_completion; }
    QCheckBox *closeTagsCheck() const { return m_closeTags; }
    QCheckBox *pairMarkingCheck() const { return m_pairMarking; }
    QCheckBox *foldingCheck() const { return m_folding; }

    void accept() override;

private:
    Settings *m_settings;
    QCheckBox *m_tabBar;
    QCheckBox *m_newTab;
    QCheckBox *m_restoreSession;
    QCheckBox *m_completion;
    QCheckBox *m_closeTags;
    QCheckBox *m_pairMarking;
    QCheckBox *m_folding;
};
