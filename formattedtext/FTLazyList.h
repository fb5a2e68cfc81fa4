#pragma once
// A vector made when the first element arrives: a paragraph's own tab stops and the indexes
// of its tabs are empty unless it holds some, and a long text holds millions of
// paragraphs, so an empty list costs a pointer instead of three. Reads like a std::vector;
// edit() answers the vector itself, made on demand.

#include <initializer_list>
#include <memory>
#include <vector>

template <class T>
class FTLazyList {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    FTLazyList() = default;
    FTLazyList(const FTLazyList& other) : mList(other.empty() ? nullptr : std::make_unique<std::vector<T>>(*other.mList)) {}
    FTLazyList(FTLazyList&&) noexcept = default;
    FTLazyList(std::initializer_list<T> values) { *this = std::vector<T>(values); }
    FTLazyList& operator=(const FTLazyList& other) {
        if (this != &other) *this = other.get();
        return *this;
    }
    FTLazyList& operator=(FTLazyList&&) noexcept = default;
    FTLazyList& operator=(const std::vector<T>& values) {
        if (values.empty()) clear();
        else edit() = values;
        return *this;
    }
    FTLazyList& operator=(std::vector<T>&& values) {
        if (values.empty()) clear();
        else edit() = std::move(values);
        return *this;
    }
    FTLazyList& operator=(std::initializer_list<T> values) { return *this = std::vector<T>(values); }

    const std::vector<T>& get() const { return mList ? *mList : none(); }
    operator const std::vector<T>&() const { return get(); }
    std::vector<T>& edit() {
        if (!mList) mList = std::make_unique<std::vector<T>>();
        return *mList;
    }

    std::size_t size() const { return mList ? mList->size() : 0; }
    bool empty() const { return !mList || mList->empty(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    iterator begin() { return view().begin(); }
    iterator end() { return view().end(); }
    const T& operator[](std::size_t i) const { return (*mList)[i]; }
    T& operator[](std::size_t i) { return (*mList)[i]; }
    const T& front() const { return mList->front(); }
    const T& back() const { return mList->back(); }
    T& front() { return mList->front(); }
    T& back() { return mList->back(); }
    void push_back(const T& value) { edit().push_back(value); }
    void push_back(T&& value) { edit().push_back(std::move(value)); }
    iterator erase(const_iterator at) { return mList->erase(at); }
    iterator erase(const_iterator first, const_iterator last) { return mList->erase(first, last); }
    template <class... A>
    iterator insert(const_iterator at, A&&... values) {
        if (!mList) return edit().insert(edit().end(), std::forward<A>(values)...);
        return mList->insert(at, std::forward<A>(values)...);
    }
    void resize(std::size_t count) {
        if (count == 0) clear();
        else edit().resize(count);
    }
    // Keeps the vector once made: references to it (getTabStops) stay valid.
    void clear() {
        if (mList) mList->clear();
    }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    // The vector, or an empty one that nothing ever adds to (for iterating).
    std::vector<T>& view() {
        static std::vector<T> empty;
        return mList ? *mList : empty;
    }
    std::unique_ptr<std::vector<T>> mList;
};
