#pragma once
// A vector made when the first element arrives and shared by copies until one of them
// changes (copy on write): a paragraph's own tab stops and the indexes of its tabs are empty
// unless it holds some, and a long text holds millions of paragraphs, so an empty list costs
// a pointer instead of three; and every laid-out paragraph that holds a tab takes up the
// document's default stops (two hundred of them), which a copy of the document's list then
// shares instead of holding a copy of its own.
// Reads like a std::vector (elements are read only); edit() answers the vector itself,
// made on demand and no longer shared.

#include <initializer_list>
#include <memory>
#include <vector>

template <class T>
class FTLazyList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

    FTLazyList() = default;
    FTLazyList(const FTLazyList& other) : mList(other.empty() ? nullptr : other.mList) {}
    FTLazyList(FTLazyList&&) noexcept = default;
    FTLazyList(std::initializer_list<T> values) { *this = std::vector<T>(values); }
    FTLazyList& operator=(const FTLazyList& other) {
        if (this != &other) mList = other.empty() ? nullptr : other.mList;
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
    // The vector to change: this list's own (a shared one is copied first).
    std::vector<T>& edit() {
        if (!mList) mList = std::make_shared<std::vector<T>>();
        else if (mList.use_count() > 1) mList = std::make_shared<std::vector<T>>(*mList);
        return *mList;
    }
    // Whether another list holds the same vector.
    bool shares(const FTLazyList& other) const { return mList && mList == other.mList; }

    std::size_t size() const { return mList ? mList->size() : 0; }
    bool empty() const { return !mList || mList->empty(); }
    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const T& operator[](std::size_t i) const { return (*mList)[i]; }
    const T& front() const { return mList->front(); }
    const T& back() const { return mList->back(); }
    void push_back(const T& value) { edit().push_back(value); }
    void push_back(T&& value) { edit().push_back(std::move(value)); }
    // Positions are read in the vector as it stands and taken over into this list's own.
    void erase(const_iterator at) { erase(at, at + 1); }
    void erase(const_iterator first, const_iterator last) {
        const auto from = first - get().begin(), to = last - get().begin();
        auto& own = edit();
        own.erase(own.begin() + from, own.begin() + to);
    }
    template <class... A>
    void insert(const_iterator at, A&&... values) {
        const auto index = at - get().begin();
        auto& own = edit();
        own.insert(own.begin() + index, std::forward<A>(values)...);
    }
    void resize(std::size_t count) {
        if (count == 0) clear();
        else edit().resize(count);
    }
    // Keeps this list's own vector once made: references to it (getTabStops) stay valid.
    // A shared one is let go of, unchanged for the lists that share it.
    void clear() {
        if (!mList) return;
        if (mList.use_count() > 1) mList.reset();
        else mList->clear();
    }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> empty;
        return empty;
    }
    std::shared_ptr<std::vector<T>> mList;
};
