#pragma once
// The level-over display as the saved-game files see it: its save block lies behind the game's own data.

class IInputStream;
class IOutputStream;

class ILevelOverDisplay
{
public:
    virtual ~ILevelOverDisplay() = default;
    // 0, or -1 on a short write.
    virtual int Save(IOutputStream& stream) = 0;
    // 0, or -1 on a short read or a block that does not match; nothing is set then.
    virtual int Restore(IInputStream& stream) = 0;
};
