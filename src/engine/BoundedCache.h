#pragma once

#include <QHash>

#include <functional>
#include <utility>

// A keyed cache of at most `limit` entries. When it is full it is emptied
// before the next entry goes in: what it holds is cheap to get again, and a
// whole clear costs less than keeping an order of use on every hit.
template <typename Key, typename Value>
class TBoundedCache
{
public:
    // `drop` sees every value that leaves (finalizing a statement, ...).
    explicit TBoundedCache(qsizetype limit, std::function<void(Value &)> drop = {})
        : m_limit(limit), m_drop(std::move(drop))
    {
    }
    ~TBoundedCache() { Clear(); }
    TBoundedCache(const TBoundedCache &) = delete;
    TBoundedCache &operator=(const TBoundedCache &) = delete;

    const Value *Find(const Key &key) const
    {
        const auto found = m_entries.constFind(key);
        return found == m_entries.cend() ? nullptr : &found.value();
    }
    bool Full() const { return m_entries.size() >= m_limit; }
    qsizetype Size() const { return m_entries.size(); }

    void Insert(const Key &key, Value value)
    {
        const auto found = m_entries.find(key);
        if (found != m_entries.end()) {
            if (m_drop)
                m_drop(found.value());
            found.value() = std::move(value);
            return;
        }
        if (Full())
            Clear();
        m_entries.insert(key, std::move(value));
    }
    void Remove(const Key &key)
    {
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return;
        if (m_drop)
            m_drop(found.value());
        m_entries.erase(found);
    }
    void Clear()
    {
        if (m_drop)
            for (Value &value : m_entries)
                m_drop(value);
        m_entries.clear();
    }

private:
    qsizetype m_limit;
    std::function<void(Value &)> m_drop;
    QHash<Key, Value> m_entries;
};
