// The 35-character rights string of a person: rights 1 to 30 as "." (granted) or ",", an "x",
// then one digit per option list 1 to 4. Read and written the same way by the program and the
// forms library.
#pragma once

#include <QString>

#include <array>

struct PersonRights
{
    static constexpr int rightCount = 30;
    static constexpr int optionCount = 4;
    // An option is one digit, so an option list never offers more than this many entries.
    static constexpr int maxOptionEntries = 10;

    std::array<bool, rightCount> granted{}; // granted[k - 1] is right k
    std::array<int, optionCount> options{}; // options[n - 1] is the entry index of option list n

    bool right(int k) const { return k >= 1 && k <= rightCount && granted[k - 1]; }

    friend bool operator==(const PersonRights &, const PersonRights &) = default;

    // Reading never fails: an empty, NULL, short or damaged string grants only where it holds
    // a "." at a right's position, and every option that is not one digit reads 0.
    static PersonRights decode(const QString &stored);

    // Always exactly 35 characters; an option outside 0..9 is written "0" rather than letting
    // a second digit shift the string.
    static QString encode(const PersonRights &rights);
};
