#pragma once

#include <map>
#include <vector>

#include <QWidget>

#include "ui/input_actions.h"
#include "ui/program_state.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

// The input window. Its first stage takes the components, k and the mode; OK
// (get_input) reads them and places the second stage, which takes the
// temperature or pressure and the division count; RUN (get_param) reads those
// and destroys the window. Every value read goes straight into the program's
// state. The window manager's close request destroys the window without reads.
class StartWindow : public QWidget {
public:
    explicit StartWindow(ProgramState& state);

private:
    struct SecondStage {
        int mode = 0;
        QLineEdit* condition = nullptr;
        QLineEdit* div = nullptr;
        QPushButton* run = nullptr;
        std::vector<QWidget*> widgets;
    };

    void buildFirstStage();
    void get_input();
    void placeSecondStage(int mode);
    void get_param();
    // Tells the user which text stopped the action, beside the pressed button,
    // and puts the keyboard on that text.
    void showRefusal(const QPushButton& pressed, const RefusedEntry& refused);

    ProgramState& state;
    std::map<InputEntry, QLineEdit*> entries;
    QButtonGroup* selection = nullptr;
    QPushButton* okButton = nullptr;
    QLabel* message = nullptr;
    SecondStage stage;
};
