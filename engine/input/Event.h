#pragma once
// What a listener callback is told besides the touch or key: the kind of event, and a
// way to keep the listeners behind it from seeing it.

namespace eng {

class Event {
public:
    enum class Type { Touch, Keyboard };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

}  // namespace eng
