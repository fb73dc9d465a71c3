#include "src/kit/security_camera.h"

#include <cmath>

#include "src/kit/digital_camera.h"

namespace gh {

void ZUL_SecurityCamera::Reflect(ClassBuilder<ZUL_SecurityCamera>& c) {
  c.field<&ZUL_SecurityCamera::rotationAmount>("rotationAmount");
}

void ZUL_SecurityCamera::Update() {
  // The step follows the sine of real time, so the accumulated yaw swings to and fro. It is
  // scaled by the frame's real length (one step per 1/60 s), so the swing is as wide at any
  // frame rate as it is at 60 frames a second.
  const Time& t = engine().time();
  const float step = std::sin(static_cast<float>(t.unscaledTime)) * rotationAmount * t.unscaledDeltaTime * 60.0f;
  Vector3 e = transform().localEulerAngles();
  e.y += step;
  transform().SetLocalEulerAngles(e);
}

// ---------------------------------------------------------------------------------------------

void ZUL_SecurityMonitor::Reflect(ClassBuilder<ZUL_SecurityMonitor>& c) {
  c.field<&ZUL_SecurityMonitor::securityCam>("securityCam").field<&ZUL_SecurityMonitor::inUse>("inUse")
      .method<&ZUL_SecurityMonitor::StartCam>("StartCam").method<&ZUL_SecurityMonitor::EndCam>("EndCam");
}

void ZUL_SecurityMonitor::Start() {
  if (Camera* cam = securityCam.get()) cam->SetEnabled(inUse);
  else engine().LogError("Security monitor '" + gameObject().name() + "': no camera to show (securityCam)");
}

void ZUL_SecurityMonitor::StartCam() {
  inUse = true;
  if (Camera* cam = securityCam.get()) cam->SetEnabled(true);
}

void ZUL_SecurityMonitor::EndCam() {
  inUse = false;
  if (Camera* cam = securityCam.get()) cam->SetEnabled(false);
}

void ZUL_SecurityMonitor::OnDisable() {
  // A monitor switched off takes its view with it.
  if (inUse) EndCam();
}

// ---------------------------------------------------------------------------------------------

void ZUL_BrokeCamera::Reflect(ClassBuilder<ZUL_BrokeCamera>& c) {
  c.privateField<&ZUL_BrokeCamera::Player>("Player").method<&ZUL_BrokeCamera::GetPlayer>("GetPlayer");
}

void ZUL_BrokeCamera::GetPlayer() {
  Player = engine().Find("Player");
  camera_ = nullptr;
  if (GameObject* p = Player.get())
    if (auto* cam = p->GetComponentInChildren<ZUL_DigitalCamera>(true)) camera_ = cam;
}

void ZUL_BrokeCamera::OnEnable() { GetPlayer(); }
void ZUL_BrokeCamera::Start() { GetPlayer(); }

void ZUL_BrokeCamera::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  if (!camera_) GetPlayer();  // a player made after the last look-up
  ZUL_DigitalCamera* cam = camera_.get();
  if (cam && !cam->broken && cam->UsingCamera) cam->BrokeIt = true;
}

}  // namespace gh
