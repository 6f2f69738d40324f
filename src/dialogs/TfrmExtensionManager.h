#pragma once

#include <QDialog>

class GradientButton;
class GradientPanel;
class QGroupBox;
class QListWidget;

// "Extension Manager": the installed extensions by name, sorted without
// regard to case; adds an unpacked extension picked by its manifest, removes
// the selected one after asking, and opens the maker's extension library.
class TfrmExtensionManager : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExtensionManager(QWidget *parent = nullptr);
    ~TfrmExtensionManager() override;

    GradientPanel *CyPanel1 = nullptr;
    QGroupBox *grpExtensions = nullptr;
    QListWidget *lstExtensions = nullptr;
    GradientButton *btnAdd = nullptr;
    GradientButton *btnRemove = nullptr;
    GradientButton *btnExtensionStore = nullptr;
    GradientButton *btnClose = nullptr;

    // Empties the list and fills it with the installed extensions' names.
    void refreshList();
    void btnAddClick();
    void btnRemoveClick();
    void btnExtensionStoreClick();

private:
    void buildControls();
};

extern TfrmExtensionManager *frmExtensionManager;

// Makes the manager and hands it to the command that shows it over an interlude tab.
void createExtensionManagerWindow(QWidget *parent);
void destroyExtensionManagerWindow();
