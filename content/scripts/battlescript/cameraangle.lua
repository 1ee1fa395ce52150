-- The battle camera: two angles behind the party, one picked at random per battle.
function CameraAngleInitialize()
	BL.ClearCameraAngle()
	BL.AddCameraAngle(20, 20)
	BL.AddCameraAngle(30, 25)
	BL.RandCameraAngle()
end

function RollBackCameraSetting()
	BL.SetCameraLocatioOffset(0, 0, 0)
	BL.SetCameraTargetOffset(0, 0, 0)
end

-- An attack: the camera leans toward the side that strikes, and goes back when the attack ends.
function CastAttackCameraSettingPlayer()
	BL.SetCameraLocatioOffset(0, -40, 10)
	BL.SetCameraTargetOffset(0, 40, 0)
end

function CastAttackCameraSettingEnemy()
	BL.SetCameraLocatioOffset(0, 40, 10)
	BL.SetCameraTargetOffset(0, -40, 0)
end

function CastEndAttackCameraSettingPlayer()
	RollBackCameraSetting()
end

function CastEndAttackCameraSettingEnemy()
	RollBackCameraSetting()
end

-- After each attack the battle camera may take the other angle.
function CameraAngleUpdate()
	BL.RandCameraAngle()
end
