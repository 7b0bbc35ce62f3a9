#include <QApplication>

#include "ui/main_loop.h"
#include "ui/window_style.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    window_style::setUpApplication(app);
    ProgramState state;
    runMainLoop(state);
    return 0;
}
