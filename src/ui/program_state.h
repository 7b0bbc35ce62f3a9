#pragma once

#include <optional>
#include <string>

#include "format/default_file_name.h"
#include "run/run_settings.h"
#include "ui/field_number.h"
#include "ui/measured_data.h"

// The last values the user typed and had accepted, in the order typed. They
// fill the entries of the next input window.
struct LastAccepted {
    std::string Mname1_last, Mname2_last;
    double Tc1_last = 0, Tc2_last = 0;
    double Pc1_last = 0, Pc2_last = 0;
    double w1_last = 0, w2_last = 0;
    FieldNumber k_last, Tin_last, Pin_last;
    int div_last = 0;
};

// Everything that outlives a window, from start-up until the program ends.
struct ProgramState {
    // The input of the next sweep set-up, which puts its components in sweep
    // order; after a pass they stay in that order.
    RunSettings current;
    LastAccepted last = builtInCopy(current);
    // The name the save dialogs offer; none until the first accepted RUN.
    std::optional<std::string> outfile;
    int RetryFlag = 1;
    // Measured points loaded in a result window; every later one draws them too.
    std::optional<MeasuredData> measured;

    // k, Tin and Pin are only ever written together with their copies and
    // never reordered, so a current value always has its copy's kind.
    FieldNumber currentCondition() const
    {
        return current.TypeSelect == constantPressure ? FieldNumber{current.Pin, last.Pin_last.isDouble}
                                                      : FieldNumber{current.Tin, last.Tin_last.isDouble};
    }

    // What the save dialogs offer: outfile, or before any accepted RUN the
    // name that RUN would form from the names as typed and the current mode
    // and condition.
    std::string offeredFileName() const
    {
        return outfile.value_or(
            defaultFileName(last.Mname1_last, last.Mname2_last, current.TypeSelect, fixedCondition(current)));
    }

    static LastAccepted builtInCopy(const RunSettings& s)
    {
        return {s.Mname1, s.Mname2, s.Tc1, s.Tc2, s.Pc1, s.Pc2, s.w1, s.w2,
                FieldNumber::builtIn(s.k), FieldNumber::builtIn(s.Tin), FieldNumber::builtIn(s.Pin), s.div};
    }
};
