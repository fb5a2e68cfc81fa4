#pragma once
// A vector that holds one element in place, without an allocation of its own: most
// paragraphs of a long text hold a single style run, one line and one page proxy, and a
// vector would cost each of them a 32-byte block besides its own 24 bytes; this list is
// 24 bytes either way and moves to the heap from the second element on. Reads and changes
// like a std::vector (iterators are pointers); a std::vector converts to it and it copies
// into one. FTInlineList is the paragraph's and the line's list of items.

#include "formattedtext/FTForward.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class Element>
class FTInlineList {
public:
    using value_type = Element;
    using T = value_type;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;

    constexpr FTInlineList() noexcept {}
    FTInlineList(const FTInlineList& other) { append(other.begin(), other.end()); }
    FTInlineList(FTInlineList&& other) noexcept { take(std::move(other)); }
    FTInlineList(const std::vector<T>& values) { append(values.begin(), values.end()); }
    FTInlineList(std::vector<T>&& values) { appendMoved(values); }
    FTInlineList(std::initializer_list<T> values) { append(values.begin(), values.end()); }
    ~FTInlineList() { release(); }

    FTInlineList& operator=(const FTInlineList& other) {
        if (this != &other) {
            clear();
            append(other.begin(), other.end());
        }
        return *this;
    }
    FTInlineList& operator=(FTInlineList&& other) noexcept {
        if (this != &other) {
            release();
            take(std::move(other));
        }
        return *this;
    }
    FTInlineList& operator=(const std::vector<T>& values) {
        clear();
        append(values.begin(), values.end());
        return *this;
    }
    FTInlineList& operator=(std::vector<T>&& values) {
        clear();
        appendMoved(values);
        return *this;
    }
    explicit operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    // ---- reading ----------------------------------------------------------------------------
    T* data() noexcept { return mCapacity <= 1 ? reinterpret_cast<T*>(place) : heap; }
    const T* data() const noexcept { return mCapacity <= 1 ? reinterpret_cast<const T*>(place) : heap; }
    size_type size() const noexcept { return mCount; }
    bool empty() const noexcept { return mCount == 0; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + mCount; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + mCount; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[mCount - 1]; }
    const T& back() const { return data()[mCount - 1]; }

    // ---- changing ---------------------------------------------------------------------------
    // Room for exactly `wanted` elements, as std::vector's.
    void reserve(size_type wanted) {
        if (wanted > mCapacity) growTo(wanted);
    }
    size_type capacityLeft() const noexcept { return size_type(mCapacity) - mCount; }
    // Gives back the room beyond the elements: one element goes back in place.
    void shrink_to_fit() {
        if (mCapacity <= 1 || mCount == mCapacity) return;
        if (mCount > 1) {
            growTo(mCount);
            return;
        }
        T* old = heap;
        mCapacity = 1;
        if (mCount == 1) {
            new (place) T(std::move(old[0]));
            old[0].~T();
        }
        ::operator delete(old);
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... A>
    T& emplace_back(A&&... arguments) {
        if (mCount == mCapacity) {
            // Made first: the value may come from this list.
            T value(std::forward<A>(arguments)...);
            grow(mCount + 1);
            return *new (data() + mCount++) T(std::move(value));
        }
        return *new (data() + mCount++) T(std::forward<A>(arguments)...);
    }
    void pop_back() { data()[--mCount].~T(); }
    void clear() noexcept {
        std::destroy(begin(), end());
        mCount = 0;
    }
    void resize(size_type wanted) {
        if (wanted < mCount) {
            std::destroy(begin() + wanted, end());
            mCount = std::uint32_t(wanted);
            return;
        }
        reserve(wanted);
        while (mCount < wanted) new (data() + mCount++) T();
    }
    iterator insert(const_iterator at, const T& value) { return insert(at, T(value)); }
    iterator insert(const_iterator at, T&& value) {
        const size_type index = size_type(at - begin());
        T moved(std::move(value));
        emplace_back(std::move(moved));
        std::rotate(begin() + index, end() - 1, end());
        return begin() + index;
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    iterator insert(const_iterator at, It first, It last) {
        const size_type index = size_type(at - begin());
        const size_type before = mCount;
        // Copied out first: the range may lie in this list.
        std::vector<T> added(first, last);
        appendMoved(added);
        std::rotate(begin() + index, begin() + before, end());
        return begin() + index;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const size_type from = size_type(first - begin());
        const size_type to = size_type(last - begin());
        if (from == to) return begin() + from;
        std::move(begin() + to, end(), begin() + from);
        const size_type kept = mCount - (to - from);
        std::destroy(begin() + kept, end());
        mCount = std::uint32_t(kept);
        return begin() + from;
    }
    void swap(FTInlineList& other) noexcept {
        FTInlineList held(std::move(other));
        other = std::move(*this);
        *this = std::move(held);
    }

    friend bool operator==(const FTInlineList& a, const FTInlineList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    // Removes the items the predicate holds for; answers how many went.
    template <class P>
    friend size_type erase_if(FTInlineList& list, P predicate) {
        const auto kept = std::remove_if(list.begin(), list.end(), predicate);
        const size_type removed = size_type(list.end() - kept);
        list.erase(kept, list.end());
        return removed;
    }

private:
    template <class It>
    void append(It first, It last) {
        reserveForRange(mCount + size_type(std::distance(first, last)));
        for (; first != last; ++first) new (data() + mCount++) T(*first);
    }
    void appendMoved(std::vector<T>& values) {
        reserveForRange(mCount + values.size());
        for (T& value : values) new (data() + mCount++) T(std::move(value));
        values.clear();
    }
    // Room for a range put in at once: a paragraph's items are mostly set in one or two
    // ranges (a coloured line: its runs, then its leading empty run), so the list grows by
    // an eighth rather than doubling, which keeps a laid-out line's list near its size
    // while a long run of single-item ranges still costs linear time.
    void reserveForRange(size_type wanted) {
        if (wanted > mCapacity) growTo(std::max<size_type>(wanted, size_type(mCapacity) + mCapacity / 8));
    }
    void grow(size_type wanted) { growTo(std::max<size_type>(wanted, size_type(mCapacity) * 2)); }
    void growTo(size_type made) {
        T* moved = static_cast<T*>(::operator new(made * sizeof(T)));
        T* old = data();
        for (size_type i = 0; i < mCount; ++i) {
            new (moved + i) T(std::move(old[i]));
            old[i].~T();
        }
        if (mCapacity > 1) ::operator delete(heap);
        heap = moved;
        mCapacity = std::uint32_t(made);
    }
    void release() noexcept {
        clear();
        if (mCapacity > 1) ::operator delete(heap);
        mCapacity = 1;
    }
    // Leaves other empty, holding nothing of its own.
    void take(FTInlineList&& other) noexcept {
        if (other.mCapacity > 1) {
            heap = other.heap;
            mCapacity = other.mCapacity;
            mCount = other.mCount;
        } else {
            mCapacity = 1;
            mCount = other.mCount;
            if (other.mCount == 1) {
                new (place) T(std::move(*reinterpret_cast<T*>(other.place)));
                reinterpret_cast<T*>(other.place)->~T();
            }
        }
        other.mCapacity = 1;
        other.mCount = 0;
    }

    // One item in place while capacity is 1, else the heap block.
    union {
        alignas(T) unsigned char place[sizeof(T)] = {};
        T* heap;
    };
    std::uint32_t mCount = 0;
    std::uint32_t mCapacity = 1;
};

using FTItemList = FTInlineList<std::shared_ptr<FTObject>>;
