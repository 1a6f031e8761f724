// The entry line both keypad calculators share: the typed text, the running value and the
// new-entry flag, with the keys that edit them. Numbers are shown and read with "." whatever the
// system's locale says, so a shown number always reads back.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qbn {

class CalcEntry
{
public:
    // The entry text as a number ("." as the point), or nothing when it is no number.
    static std::optional<double> readNumber(const QString &text);
    // The running value as the entry shows it: "#0.####".
    static QString show(double value);

    // The exports' results. Float: single precision, a value beyond its range as an infinity of
    // its sign. Integer: halves to the even neighbour, held within the 32-bit range.
    static float floatResult(double value);
    static std::int32_t intResult(double value);

    // Running value := start, the entry shows it, and the next digit starts a new entry.
    void start(double value);

    QString entry() const { return m_entry; }
    double running() const { return m_running; }
    bool newEntry() const { return m_newEntry; }

    // The integer calculators offer no point.
    bool pointAllowed() const { return m_pointAllowed; }
    void setPointAllowed(bool allowed) { m_pointAllowed = allowed; }

    void digit(int d);
    // A point when the entry holds none.
    void point();
    // Removes every minus sign, or puts one in front.
    void toggleSign();
    // Drops the last character of an entry longer than one, and takes what is left.
    void back();
    // +1 and -1: the typed entry first, as OK takes it, then the step.
    void step(int delta);
    // What OK takes: the entry unless it is empty or a lone point; a text that is no number leaves
    // the running value as it was.
    void takeEntry();

protected:
    void setEntry(const QString &text) { m_entry = text; m_message = false; }
    void setRunning(double value) { m_running = value; }
    void setNewEntry(bool on) { m_newEntry = on; }
    void showRunning() { m_entry = show(m_running); m_message = false; }
    // A message in place of a number (the mini calculator's division by zero): the keys that edit
    // a number leave it alone, and the next digit replaces it.
    void showMessage(const QString &text);
    bool messageShown() const { return m_message; }
    // The entry read as a number; the running value takes it when it is one.
    void takeNumber(const QString &text);

private:
    QString m_entry = QStringLiteral("0");
    double m_running = 0;
    bool m_newEntry = true;
    bool m_pointAllowed = true;
    bool m_message = false;
};

} // namespace qbn
