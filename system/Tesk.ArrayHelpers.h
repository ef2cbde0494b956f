/*
 * Indices and counts are int32_t, cast from qsizetype, and -1 means not found throughout;
 * TMultiSwitch finds its case through TArrayUtils::Contains, so its values need only operator==.
 */
#pragma once
// Generic helpers over dynamic arrays, and a switch statement over values of any type.
// All operations are static; neither class is ever instantiated.

#include <QList>

#include <cstdint>
#include <functional>
#include <utility>

template <typename T>
class TArrayUtils
{
public:
    using TArrayEachCallbackConst = std::function<void(const T &Value)>;
    using TArrayEachCallback = std::function<void(T &Value)>;
    // True when A belongs after B.
    using TArrayDualCallback = std::function<bool(const T &A, const T &B)>;

    TArrayUtils() = delete;

    static bool Contains(const T &x, const QList<T> &Values) { return GetIndex(x, Values) != -1; }

    // A linear scan with ==, returning the first match: 5 in [3, 5, 5] gives 1.
    static int32_t GetIndex(const T &x, const QList<T> &Values)
    {
        for (qsizetype I = 0; I < Values.size(); ++I)
            if (Values[I] == x)
                return static_cast<int32_t>(I);
        return -1;
    }

    static void ForEach(const QList<T> &Values, const TArrayEachCallbackConst &Callback)
    {
        for (const T &Value : Values)
            Callback(Value);
    }

    static void ForEach(QList<T> &Values, const TArrayEachCallback &Callback)
    {
        for (T &Value : Values)
            Callback(Value);
    }

    // Quicksort without recursion: an explicit stack of (low, high) pairs.
    static void Sort(QList<T> &Values, const TArrayDualCallback &Callback)
    {
        const int32_t Length = Count(Values);
        if (Length <= 1)
            return;
        QList<int32_t> Stack;
        // Each pass pops one (low, high) pair and pushes at most two.
        Stack.reserve(2 * Length);
        Stack << 0 << Length - 1;
        while (!Stack.isEmpty()) {
            const int32_t Hi = Stack.takeLast();
            const int32_t Lo = Stack.takeLast();
            // The pivot is copied, not referenced, because the swaps below move the element it
            // came from; Lo 0 and Hi 4 take index 2.
            const T Pivot = Values[(Lo + Hi) / 2];
            int32_t I = Lo;
            int32_t J = Hi;
            do {
                while (Callback(Pivot, Values[I]))
                    ++I;
                while (Callback(Values[J], Pivot))
                    --J;
                if (I <= J) {
                    std::swap(Values[I], Values[J]);
                    ++I;
                    --J;
                }
            } while (I <= J);
            // Ranges of one element are not pushed; the right range, pushed last, is sorted first.
            if (Lo < J)
                Stack << Lo << J;
            if (I < Hi)
                Stack << I << Hi;
        }
    }

    static int32_t AddValue(const T &x, QList<T> &Values)
    {
        Values.append(x);
        return Count(Values) - 1;
    }

    static void AddValues(const QList<T> &Values, QList<T> &Destination) { Destination.append(Values); }

    static QList<T> Concat(const QList<T> &Primary, const QList<T> &Secondary) { return Primary + Secondary; }

    static void Insert(int32_t Index, const T &x, QList<T> &Values) { Values.insert(Index, x); }

    // -1 is ignored, so DeleteElement of an absent element changes nothing; any other index goes
    // straight to QList::remove.
    static void Delete(int32_t Index, QList<T> &Values)
    {
        if (Index != -1)
            Values.remove(Index);
    }

    static void DeleteElement(const T &Element, QList<T> &Values) { Delete(GetIndex(Element, Values), Values); }

    static void SetLength(int32_t Length, QList<T> &Values) { Values.resize(Length); }

    static int32_t Count(const QList<T> &Values) { return static_cast<int32_t>(Values.size()); }
};

template <typename T>
class TMultiSwitch
{
public:
    struct TCase
    {
        QList<T> Values;
        std::function<void()> CallBack;
        void Execute() const
        {
            if (CallBack)
                CallBack();
        }
    };

    TMultiSwitch() = delete;

    // One value becomes a one-element list, so both overloads build the same TCase.
    static TCase Option(const T &Value, std::function<void()> Call) { return TCase{{Value}, std::move(Call)}; }
    static TCase Option(const QList<T> &Values, std::function<void()> Call) { return TCase{Values, std::move(Call)}; }

    static void Switch(const T &Value, const QList<TCase> &Cases) { Switch(Value, Cases, {}); }

    // Runs the first case that lists Value, else the default.
    static void Switch(const T &Value, const QList<TCase> &Cases, const std::function<void()> &Default)
    {
        // The first case listing Value wins, so the same value in a later case never runs; a case
        // with an empty CallBack still ends the search.
        for (const TCase &Case : Cases)
            if (TArrayUtils<T>::Contains(Value, Case.Values)) {
                Case.Execute();
                return;
            }
        if (Default)
            Default();
    }
};
