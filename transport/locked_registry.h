// A list of the items of one kind that the transport hands out by address
// (its channels, its conns), with the lock that guards the list.
#pragma once

#include <new>

#include "transport/clock_and_locks.h"

// When an item taken out of a registry lets go of what it holds.
enum class Release { under_lock, after_unlock };

template <typename Item>
class Locked_registry {
public:
    // 1 when out of memory.
    int create()
    {
        head_ = new (std::nothrow) Node{};
        if (head_ == nullptr)
            return 1;
        transport_mutex_create(&mutex_);
        return 0;
    }

    // Closes what is still open through close (which must take it out),
    // then frees the list and its lock.
    template <typename Close>
    void destroy(Close close)
    {
        if (head_ == nullptr)
            return;
        while (head_->next != nullptr)
            close(&head_->next->item);
        delete head_;
        head_ = nullptr;
        transport_mutex_destroy(mutex_);
        mutex_ = nullptr;
    }

    bool exists() const { return head_ != nullptr; }

    // Under the lock, as add and remove change the list.
    bool holds(const Item* item) const
    {
        if (head_ == nullptr)
            return false;
        transport_mutex_lock(mutex_);
        bool found = false;
        for (Node* node = head_->next; node != nullptr && !found; node = node->next)
            found = &node->item == item;
        transport_mutex_unlock(mutex_);
        return found;
    }

    // Calls visit on every item, under the lock.
    template <typename Visit>
    void for_each(Visit visit)
    {
        if (head_ == nullptr)
            return;
        transport_mutex_lock(mutex_);
        for (Node* node = head_->next; node != nullptr; node = node->next)
            visit(node->item);
        transport_mutex_unlock(mutex_);
    }

    // A new item, set up by fill under the lock; one that fill refuses
    // (answers false) is taken out again.  None then, or out of memory.
    template <typename Fill>
    Item* add(Fill fill)
    {
        transport_mutex_lock(mutex_);
        auto* node = new (std::nothrow) Node{};
        Item* added = nullptr;
        if (node != nullptr) {
            node->next = head_->next;
            head_->next = node;
            if (fill(node->item)) {
                added = &node->item;
            } else {
                unlink(&node->item);
                delete node;
            }
        }
        transport_mutex_unlock(mutex_);
        return added;
    }

    // Takes item out of the list; release, which frees what the item holds,
    // runs while the lock is held or once it is given back.  False when the
    // item is not in the list.
    template <typename Free>
    bool remove(const Item* item, Release when, Free release)
    {
        transport_mutex_lock(mutex_);
        Node* node = unlink(item);
        if (node != nullptr && when == Release::under_lock)
            release(node->item);
        transport_mutex_unlock(mutex_);
        if (node == nullptr)
            return false;
        if (when == Release::after_unlock)
            release(node->item);
        delete node;
        return true;
    }

private:
    struct Node {
        Node* next;
        Item item;
    };

    Node* unlink(const Item* item)
    {
        for (Node* before = head_; before->next != nullptr; before = before->next) {
            Node* node = before->next;
            if (&node->item == item) {
                before->next = node->next;
                return node;
            }
        }
        return nullptr;
    }

    Node* head_ = nullptr;  // a node holding no item
    Mutex_handle mutex_ = nullptr;
};
