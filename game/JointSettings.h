#pragma once
// What the data sets on a joint character and its actors read when they make
// their joint: a home below both, so that actors need not know characters.
// Anchors are in metres, revolute limits in turns, prismatic limits in
// metres (JointCharacters.h says from where each anchor counts).

struct DistanceJointSettings {
    const float* anchor1() const { return m_anchor1; }
    const float* anchor2() const { return m_anchor2; }
    void setAnchors(float x1, float y1, float x2, float y2)
    {
        m_anchor1[0] = x1;
        m_anchor1[1] = y1;
        m_anchor2[0] = x2;
        m_anchor2[1] = y2;
    }
    bool collideConnected() const { return m_collide_connected; }
    void setCollideConnected(bool on) { m_collide_connected = on; }

    float m_anchor1[2] = {0.0f, 0.0f};
    float m_anchor2[2] = {0.0f, 0.0f};
    bool m_collide_connected = false;
};

// The settings prismatic and revolute joints share: limits, motor, and the
// gear that couples two actors with the same placement label.
struct GearElementSettings {
    const float* anchor() const { return m_anchor; }
    void setAnchor(float x, float y)
    {
        m_anchor[0] = x;
        m_anchor[1] = y;
    }
    // (lower, upper).
    const float* limits() const { return m_limits; }
    void setLimits(bool enabled, float lower, float upper)
    {
        m_enable_limit = enabled;
        m_limits[0] = lower;
        m_limits[1] = upper;
    }
    bool limitEnabled() const { return m_enable_limit; }
    bool motorEnabled() const { return m_enable_motor; }
    float motorSpeed() const { return m_motor_speed; }
    bool collideConnected() const { return m_collide_connected; }
    void setCollideConnected(bool on) { m_collide_connected = on; }
    // Actors link a gear with their label's partner when set.
    bool gearGroup() const { return m_gear_group; }
    float gearRatio() const { return m_gear_ratio; }
    void setGear(bool group, float ratio)
    {
        m_gear_group = group;
        m_gear_ratio = ratio;
    }

    float m_anchor[2] = {0.0f, 0.0f};
    float m_limits[2] = {0.0f, 0.0f};
    float m_motor_speed = 0.0f;
    bool m_enable_limit = false;
    bool m_enable_motor = false;
    bool m_collide_connected = false;
    float m_gear_ratio = 1.0f;
    bool m_gear_group = false;
};

struct PrismaticJointSettings : GearElementSettings {
    // The slide direction; (0, 0) slides down the screen.
    const float* direction() const { return m_direction; }
    void setDirection(float x, float y)
    {
        m_direction[0] = x;
        m_direction[1] = y;
    }
    float maxMotorForce() const { return m_max_motor_force; }
    void setMotor(bool enabled, float speed, float maxForce)
    {
        m_enable_motor = enabled;
        m_motor_speed = speed;
        m_max_motor_force = maxForce;
    }

    float m_direction[2] = {0.0f, 1.0f};
    float m_max_motor_force = 0.0f;
};

struct RevoluteJointSettings : GearElementSettings {
    float maxMotorTorque() const { return m_max_motor_torque; }
    void setMotor(bool enabled, float speed, float maxTorque)
    {
        m_enable_motor = enabled;
        m_motor_speed = speed;
        m_max_motor_torque = maxTorque;
    }

    float m_max_motor_torque = 0.0f;
};
